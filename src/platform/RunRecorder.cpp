#include "platform/RunRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {

struct State {
  bool installed = false;
  std::string dataDir;
  std::uint64_t seed = 0;
  double frameTime = 1.0 / 60.0;
  std::string vehicleField;
  std::string scene;     // the scene being recorded
  std::string vehicle;
  long offset = 0;       // engine frame before the scene's first
  std::vector<std::string> lines;
  // The scene before this one: a course's finish is rated on the next scene.
  RunRecording previous;
  std::string firstScene, firstVehicle;  // the whole run, from the first frame
  std::vector<std::string> allLines;
  RunRecorder source;
};

State& st() {
  static State s;
  return s;
}

// Nine significant digits bring every float back exactly.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string xy(Vec2 p) { return num(p.x) + " " + num(p.y); }

void observe(long frame, const InputEvent& e) {
  State& s = st();
  if (s.scene.empty()) return;
  // Past the cap (a stuck device) the run could not be played anyway.
  if (s.allLines.size() < RunRecording::kMaxLines) {
    std::string line = RunRecorder::lineFor(frame, e);
    if (!line.empty()) s.allLines.push_back(std::move(line));
  }
  if (s.lines.size() < RunRecording::kMaxLines) {
    std::string line = RunRecorder::lineFor(frame - s.offset, e);
    if (!line.empty()) s.lines.push_back(std::move(line));
  }
}

bool keep(const RunRecording& r, const std::string& path) {
  std::string err;
  if (r.write(path, err)) return true;
  log::warning("run recording not kept: " + err);
  return false;
}

}  // namespace

std::string RunRecorder::lineFor(long frame, const InputEvent& e) {
  using T = InputEvent::Type;
  const std::string f = std::to_string(frame) + " ";
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
      if (e.name.empty() || e.name.find('\n') != std::string::npos) return {};
      return f + (e.type == T::KeyDown ? "key down " : "key up ") + e.name;
    case T::PointerDown:
    case T::PointerUp:
      if (e.id < 0 || e.id > 2) return {};
      return f + (e.type == T::PointerDown ? "pointer down " : "pointer up ") + std::to_string(e.id) + " " +
             xy(e.position);
    case T::PointerMove:
      return f + "pointer move " + xy(e.position);
    case T::TouchBegin:
      return f + "touch begin " + std::to_string(e.id) + " " + xy(e.position);
    case T::TouchMove:
      return f + "touch move " + std::to_string(e.id) + " " + xy(e.position);
    case T::TouchEnd:
      return f + "touch end " + std::to_string(e.id);
    case T::TouchCancel:
      return f + "touch cancel " + std::to_string(e.id);
    case T::Axis:
      if (e.name.empty() || e.name.find('\n') != std::string::npos) return {};
      return f + "axis " + e.name + " " + num(e.value);
    case T::Accel:
      return f + "accel " + num(e.vector.x) + " " + num(e.vector.y) + " " + num(e.vector.z);
    case T::Wheel:
      return {};
  }
  return {};
}

void RunRecorder::install(const std::string& dataDir, std::uint64_t seed, double frameTime,
                          const std::string& vehicleField) {
  uninstall();
  State& s = st();
  s.installed = true;
  s.dataDir = dataDir;
  s.seed = seed;
  s.frameTime = frameTime;
  s.vehicleField = vehicleField;
  Input::addSource(&s.source);
  Input::setObserver(&observe);
}

void RunRecorder::uninstall() {
  State& s = st();
  if (!s.installed) return;
  Input::setObserver(nullptr);
  Input::removeSource(&s.source);
  s = State{};
}

bool RunRecorder::installed() { return st().installed; }

void RunRecorder::feed(long frame) {
  State& s = st();
  const std::string& now = Engine::get().sceneName();
  if (now == s.scene) return;
  if (!s.scene.empty()) {
    s.previous = current();
    s.previous.frames = std::max(1L, frame - 1 - s.offset);
  }
  s.scene = now;
  s.offset = frame - 1;
  s.lines.clear();
  s.vehicle.clear();
  if (!s.vehicleField.empty()) {
    const Value v = ClassFields::get(s.vehicleField);
    if (v.isString()) s.vehicle = v.asString();
  }
  if (s.firstScene.empty()) {
    s.firstScene = s.scene;
    s.firstVehicle = s.vehicle;
  }
}

RunRecording RunRecorder::whole() {
  const State& s = st();
  RunRecording r = current();
  r.scene = s.firstScene;
  r.vehicle = s.firstVehicle;
  r.frames = std::max(1L, Engine::get().frameCount());
  r.input = s.allLines;
  return r;
}

RunRecording RunRecorder::current() {
  const State& s = st();
  RunRecording r;
  r.build = RunRecording::buildVersion();
  r.scene = s.scene;
  r.vehicle = s.vehicle;
  r.seed = s.seed;
  r.frameTime = s.frameTime;
  r.frames = std::max(1L, Engine::get().frameCount() - s.offset);
  r.input = s.lines;
  return r;
}

std::string RunRecorder::folder() { return (std::filesystem::path(st().dataDir) / "recordings").string(); }

std::string RunRecorder::bestPath(const std::string& course) {
  return (std::filesystem::path(folder()) / (course + ".best.syrec")).string();
}

std::string RunRecorder::lastPath(const std::string& course) {
  return (std::filesystem::path(folder()) / (course + ".last.syrec")).string();
}

bool RunRecorder::finished(const std::string& course, int seconds, bool newBest) {
  const State& s = st();
  if (!s.installed || s.dataDir.empty()) return false;
  if ((course != s.scene && course != s.previous.scene) || !RunRecording::safeName(course)) {
    log::warning("run of '" + course + "' not recorded: not a plain scene name or not the scene playing");
    return false;
  }
  RunRecording r = course == s.scene ? current() : s.previous;
  r.finishSeconds = seconds;
  bool ok = keep(r, lastPath(course));
  if (newBest) {
    ok = keep(r, bestPath(course)) && ok;
    if (ok) log::debug("best run of " + course + " recorded (" + std::to_string(r.frames) + " frames)");
  }
  return ok;
}

}  // namespace sy
