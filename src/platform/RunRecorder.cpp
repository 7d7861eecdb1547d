#include "platform/RunRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {

struct State {
  bool installed = false;
  std::string dataDir;
  std::uint64_t seed = 0;
  double frameTime = 1.0 / 60.0;
  std::string vehicleField;
  std::vector<std::string> startFields;
  long offset = 0;  // engine frame before the scene's first
  RunRecording run;  // the scene playing now
  // The scene before this one: a course's finish is rated on the next scene.
  RunRecording previous;
  bool havePrevious = false;
  Ref<GameObject> vehicle;
  std::vector<std::string> passed;  // save points already kept this run
  std::vector<size_t> pending;      // kept this step, their pose comes after the step
  std::string firstScene, firstVehicle;  // the whole run, from the first frame
  std::vector<std::pair<std::string, std::string>> firstFields;
  double firstTime = 0, firstRealTime = 0;
  std::vector<std::string> allLines;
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
  if (s.run.scene.empty()) return;
  // Past the cap (a stuck device) the run could not be played anyway.
  if (s.allLines.size() < RunRecording::kMaxLines) {
    std::string line = RunRecorder::lineFor(frame, e);
    if (!line.empty()) s.allLines.push_back(std::move(line));
  }
  if (s.run.input.size() < RunRecording::kMaxLines) {
    std::string line = RunRecorder::lineFor(frame - s.offset, e);
    if (!line.empty()) s.run.input.push_back(std::move(line));
  }
}

// A new run starts with every scene load, a course's own reload included
// (a fall back to the save point restarts its clock).
void sceneStarting() {
  State& s = st();
  Engine& e = Engine::get();
  if (!s.run.scene.empty()) {
    s.previous = RunRecorder::current();
    s.havePrevious = true;
  }
  s.offset = e.frameCount();
  s.run = RunRecording{};
  s.run.build = RunRecording::buildVersion();
  s.run.scene = e.sceneName();
  s.run.seed = s.seed;
  s.run.frameTime = s.frameTime;
  s.run.startTime = e.time();
  s.run.startRealTime = e.realTime();
  if (!s.vehicleField.empty()) {
    const Value v = ClassFields::get(s.vehicleField);
    if (v.isString()) s.run.vehicle = v.asString();
  }
  for (const auto& f : s.startFields)
    if (ClassFields::find(f)) s.run.fields.emplace_back(f, RunRecorder::fieldText(f));
  for (auto& k : Input::keysHeld())
    if (s.run.held.size() < 32 && k.find('\n') == std::string::npos) s.run.held.push_back(std::move(k));
  s.run.poses.reserve(3000);
  s.vehicle.reset();
  s.passed.clear();
  s.pending.clear();
  if (s.firstScene.empty()) {
    s.firstScene = s.run.scene;
    s.firstVehicle = s.run.vehicle;
    s.firstFields = s.run.fields;
    s.firstTime = s.run.startTime;
    s.firstRealTime = s.run.startRealTime;
  }
}

GameObject* playerVehicle() {
  State& s = st();
  if (GameObject* v = s.vehicle.get(); v && v->compareTag("Player")) return v;
  GameObject* v = Engine::get().findWithTag("Player");
  s.vehicle = v;
  return v;
}

void stepped() {
  State& s = st();
  RunRecording& r = s.run;
  if (r.scene.empty()) return;
  const long step = Engine::get().sceneSteps();
  GameObject* v = playerVehicle();
  if (!v && r.poses.empty()) {
    s.pending.clear();  // passed before the vehicle was there: no pose to check
    return;
  }
  if (r.poses.size() >= RunRecording::kMaxPoses) {
    s.pending.clear();
    return;
  }
  if (r.poses.empty()) r.firstPoseStep = step;
  // A vehicle gone for a while (being replaced) stands where it was last.
  RunRecording::Pose p = r.poses.empty() ? RunRecording::Pose{} : r.poses.back();
  if (v) p = {v->transform().position(), v->transform().rotation()};
  // Steps the vehicle missed (none in a normal run) repeat its last pose, so
  // poses stay one a step.
  while (r.lastPoseStep() < step - 1 && r.poses.size() < RunRecording::kMaxPoses) r.poses.push_back(p);
  r.poses.push_back(p);
  for (size_t i : s.pending) r.savePoints[i].poseSum = RunRecording::poseChecksum(p);
  s.pending.clear();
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

std::string RunRecorder::fieldText(const std::string& name) {
  const Value v = ClassFields::get(name);
  if (v.isBool()) return v.asBool() ? "true" : "false";
  if (v.isString()) {
    const std::string& t = v.asString();
    return t.find('\n') == std::string::npos ? t : std::string();
  }
  if (v.isNumber()) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
    return buf;
  }
  // Vectors: "x,y,z" as the command line takes them.
  std::string out;
  if (v.isArray())
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].isNumber()) return {};
      out += (i ? "," : "") + num(static_cast<float>(v[i].asNumber()));
    }
  return out;
}

void RunRecorder::install(const std::string& dataDir, std::uint64_t seed, double frameTime,
                          const std::string& vehicleField, const std::vector<std::string>& startFields) {
  uninstall();
  State& s = st();
  s.installed = true;
  s.dataDir = dataDir;
  s.seed = seed;
  s.frameTime = frameTime;
  s.vehicleField = vehicleField;
  s.startFields = startFields;
  Input::setObserver(&observe);
  FrameHooks& h = Engine::get().hooks();
  h.sceneStarting = &sceneStarting;
  h.stepped = &stepped;
  // Installed with a scene already running (tools): record from here.
  if (!Engine::get().sceneName().empty()) sceneStarting();
}

void RunRecorder::uninstall() {
  State& s = st();
  if (!s.installed) return;
  Input::setObserver(nullptr);
  FrameHooks& h = Engine::get().hooks();
  h.sceneStarting = nullptr;
  h.stepped = nullptr;
  s = State{};
}

bool RunRecorder::installed() { return st().installed; }

void RunRecorder::savePointPassed(const std::string& name) {
  State& s = st();
  if (!s.installed || s.run.scene.empty() || !RunRecording::safeName(name)) return;
  if (s.run.savePoints.size() >= RunRecording::kMaxSavePoints) return;
  for (const auto& p : s.passed)
    if (p == name) return;
  s.passed.push_back(name);
  Engine& e = Engine::get();
  RunRecording::SavePoint p;
  p.name = name;
  p.step = std::max(1L, e.sceneSteps());
  p.frame = std::max(1L, e.frameCount() - s.offset);
  p.seconds = e.time() - e.sceneLoadTime();
  s.run.savePoints.push_back(p);
  // Inside a step the pose comes once the step is over; outside, it is the last one.
  if (e.inPhysicsStep()) {
    s.pending.push_back(s.run.savePoints.size() - 1);
  } else if (const RunRecording::Pose* last = s.run.poseAt(p.step)) {
    s.run.savePoints.back().poseSum = RunRecording::poseChecksum(*last);
  }
}

RunRecording RunRecorder::whole() {
  const State& s = st();
  RunRecording r = current();
  if (s.firstScene == s.run.scene && s.offset == 0) return r;
  // Across scenes: the input from the first frame; poses and save points
  // belong to one scene's run.
  r.scene = s.firstScene;
  r.vehicle = s.firstVehicle;
  r.fields = s.firstFields;
  r.startTime = s.firstTime;
  r.startRealTime = s.firstRealTime;
  r.frames = std::max(1L, Engine::get().frameCount());
  r.input = s.allLines;
  r.savePoints.clear();
  r.poses.clear();
  r.firstPoseStep = 1;
  return r;
}

RunRecording RunRecorder::current() {
  const State& s = st();
  RunRecording r = s.run;
  r.frames = std::max(1L, Engine::get().frameCount() - s.offset);
  // Save points kept in a step still running have no pose yet.
  if (!s.pending.empty()) r.savePoints.resize(s.pending.front());
  return r;
}

std::string RunRecorder::folder() { return (std::filesystem::path(st().dataDir) / "recordings").string(); }

std::string RunRecorder::bestPath(const std::string& course) {
  return (std::filesystem::path(folder()) / (course + ".best.syrec")).string();
}

std::string RunRecorder::bestPathIn(const std::string& dataDir, const std::string& course) {
  return (std::filesystem::path(dataDir) / "recordings" / (course + ".best.syrec")).string();
}

std::string RunRecorder::lastPath(const std::string& course) {
  return (std::filesystem::path(folder()) / (course + ".last.syrec")).string();
}

bool RunRecorder::finished(const std::string& course, int seconds, bool newBest) {
  const State& s = st();
  if (!s.installed || s.dataDir.empty()) return false;
  if ((course != s.run.scene && !(s.havePrevious && course == s.previous.scene)) || !RunRecording::safeName(course)) {
    log::warning("run of '" + course + "' not recorded: not a plain scene name or not the scene playing");
    return false;
  }
  RunRecording r = course == s.run.scene ? current() : s.previous;
  r.finishSeconds = seconds;
  bool ok = keep(r, lastPath(course));
  // With no best run on file (none kept yet, or the last one refused and put
  // aside) this finish is the one to race, though it beat no stored time.
  std::error_code ec;
  if (newBest || !std::filesystem::exists(bestPath(course), ec)) {
    ok = keep(r, bestPath(course)) && ok;
    if (ok) log::debug("best run of " + course + " recorded (" + std::to_string(r.frames) + " frames)");
  }
  return ok;
}

}  // namespace sy
