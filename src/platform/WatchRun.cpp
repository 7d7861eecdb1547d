#include "platform/WatchRun.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScriptedInput.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"

namespace sy {

namespace {

// How a scene started: what its creation hooks and first frames read.
struct Start {
  Engine::Clock clock;
  std::string random;
  std::vector<std::pair<std::string, Value>> fields;
};

class RecordingSource : public InputSource {
 public:
  void feed(long frame) override;
};

struct State {
  bool installed = false;
  std::map<std::string, Start> starts;  // the latest start of each scene
  Start back;                           // the game as it was when watching began
  std::string course, backScene;
  RunRecording recording;
  size_t nextCheck = 0;                 // the next save point to meet
  std::vector<std::string> startFields;  // what a recording may set as its course starts
  bool fromFile = false;                 // the course starts as the recording says
  std::uint64_t seedBefore = 0;
  ScriptedInput script;
  RecordingSource source;
  bool starting = false, returning = false, returned = false;
  bool emitting = false, feeding = false;
  WatchRun::Mode mode = WatchRun::Mode::Off;
  float speed = 1;
  double credit = 0;
  int stepsWanted = 0;
  bool leaveWanted = false;
  long frames = 0, steps = 0, shown = 0;
  std::string alarm;
  int pressed = -1;  // overlay button under a press in flight
  // The player's presses, acted on at the start of the next shown frame so
  // a change never splits one.
  std::vector<int> presses;
  std::function<void()> guiEnd, sceneStarting, stepped;
};

State& st() {
  static State s;
  return s;
}

void RecordingSource::feed(long) {
  State& s = st();
  if (!s.emitting) return;
  s.feeding = true;
  s.script.feed(s.frames);
  s.feeding = false;
}

// Object references mean nothing across a load; plain values are kept (not
// the watch's own, which says what it shows now).
bool plainKind(const ClassFieldInfo& f) {
  return (f.kind.empty() || f.kind[0] != '{') && f.name.rfind("WatchRun.", 0) != 0;
}

Start capture() {
  Start k;
  k.clock = Engine::get().clock();
  k.random = Random::state();
  for (const ClassFieldInfo* f : ClassFields::all())
    if (plainKind(*f)) k.fields.emplace_back(f->name, f->get());
  return k;
}

void restore(const Start& k) {
  Engine::get().setClock(k.clock);
  Random::setState(k.random);
  std::string err;
  for (const auto& [name, v] : k.fields)
    if (const ClassFieldInfo* f = ClassFields::find(name); f && !f->set(v, err))
      log::warning("watch run: class field " + name + " not restored: " + err);
}

const char* modeWord(WatchRun::Mode m) {
  switch (m) {
    case WatchRun::Mode::Playing: return "playing";
    case WatchRun::Mode::Paused: return "paused";
    case WatchRun::Mode::Ended: return "end of run";
    case WatchRun::Mode::Alarm: return "stopped";
    case WatchRun::Mode::Off: break;
  }
  return "off";
}

std::string speedText(float v) { return v < 0.75f ? "0.5x" : (v > 1.5f ? "2x" : "1x"); }

void noteMode(const char* what = nullptr) {
  const State& s = st();
  log::debug(std::string("watch run: ") + (what ? what : modeWord(s.mode)) + " " + speedText(s.speed) + " (frame " +
             std::to_string(s.frames) + ", step " + std::to_string(s.steps) + ", shown " + std::to_string(s.shown) + ")");
}

void setSpeed(float v) {
  State& s = st();
  if (s.speed == v) return;
  s.speed = v;
  s.credit = 0;
  noteMode();
}

void togglePause() {
  State& s = st();
  if (s.mode == WatchRun::Mode::Playing)
    s.mode = WatchRun::Mode::Paused;
  else if (s.mode == WatchRun::Mode::Paused)
    s.mode = WatchRun::Mode::Playing;
  else
    return;
  s.credit = 0;
  noteMode();
}

void press(int button) {
  State& s = st();
  switch (button) {
    case 0: togglePause(); break;
    case 1:
      if (s.mode == WatchRun::Mode::Playing) togglePause();
      if (s.mode == WatchRun::Mode::Paused) ++s.stepsWanted;
      break;
    case 2: setSpeed(0.5f); break;
    case 3: setSpeed(1.0f); break;
    case 4: setSpeed(2.0f); break;
    case 5: s.leaveWanted = true; break;
    default: break;
  }
}

int buttonAt(Vec2 bottomLeft) {
  const int w = Screen::width(), h = Screen::height();
  const Vec2 p{bottomLeft.x, static_cast<float>(h) - bottomLeft.y};
  for (int i = 0; i < WatchRun::kButtons; ++i) {
    const Rect r = WatchRun::buttonRect(i, w, h);
    if (p.x >= r.x && p.x < r.xMax() && p.y >= r.y && p.y < r.yMax()) return i;
  }
  return -1;
}

// The keyboard's and a pad's ways to each overlay button.
int keyButton(const std::string& k) {
  if (k == "space" || k == "p" || k == "pause" || k == "gamepad start" || k == "gamepad a") return 0;
  if (k == "." || k == "right" || k == "n" || k == "gamepad dpad right") return 1;
  if (k == "1" || k == "[1]" || k == "gamepad left shoulder") return 2;
  if (k == "2" || k == "[2]" || k == "gamepad dpad up") return 3;
  if (k == "3" || k == "[3]" || k == "gamepad right shoulder") return 4;
  if (k == "escape" || k == "backspace" || k == "gamepad b" || k == "gamepad back") return 5;
  return -1;
}

// The player's input while watching drives the watch, never the run.
bool captureInput(const InputEvent& e) {
  State& s = st();
  if (s.feeding || (!s.starting && s.mode == WatchRun::Mode::Off)) return false;
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
      if (const int b = keyButton(e.name); b >= 0) s.presses.push_back(b);
      break;
    case T::PointerDown:
      if (e.id == 0) s.pressed = buttonAt(e.position);
      break;
    case T::TouchBegin: s.pressed = buttonAt(e.position); break;
    case T::PointerUp:
    case T::TouchEnd:
      if ((e.type == T::TouchEnd || e.id == 0) && s.pressed >= 0) {
        // Released where it went down: a touch end carries no position, so it counts.
        if (e.type == T::TouchEnd || buttonAt(e.position) == s.pressed) s.presses.push_back(s.pressed);
        s.pressed = -1;
      }
      break;
    default: break;
  }
  return true;
}

// A recording from elsewhere (another process, a file kept from before) says
// how its course started: the clock, the listed fields, the seed, the keys held.
void startAsRecorded(const RunRecording& r) {
  State& s = st();
  Engine& engine = Engine::get();
  Engine::Clock c = engine.clock();
  c.time = r.startTime;
  engine.setClock(c);
  s.seedBefore = Random::baseSeed();
  if (r.seed != s.seedBefore) {
    Random::seed(r.seed);
    Random::seedForScene(r.scene);
  }
  for (const auto& [name, value] : r.fields) {
    std::string err;
    if (std::find(s.startFields.begin(), s.startFields.end(), name) == s.startFields.end())
      log::warning("watch run: field " + name + " is not one a course starts with; left alone");
    else if (!ClassFields::setFromText(name, value, err))
      log::warning("watch run: " + name + ": " + err);
  }
}

void onSceneStarting() {
  State& s = st();
  Engine& engine = Engine::get();
  const std::string& name = engine.sceneName();
  s.returned = false;
  if (s.starting && name == s.course) {
    if (s.fromFile)
      startAsRecorded(s.recording);
    else
      restore(s.starts[name]);
    Input::reset();
    // Keys held as the run's course loaded are held on its first frame, not freshly pressed.
    s.feeding = true;
    for (const auto& k : s.recording.held) {
      InputEvent e;
      e.type = InputEvent::Type::KeyDown;
      e.name = k;
      Input::queue(e);
    }
    s.feeding = false;
    if (!s.recording.held.empty()) Input::beginFrame(0);
    Settings::holdWrites(true);
    engine.holdSceneLoads(true);
    s.starting = false;
    s.mode = WatchRun::Mode::Playing;
    log::debug("watch run of " + name + " (" + std::to_string(s.recording.frames) + " frames" +
               (s.fromFile ? ", started as recorded)" : ")"));
  } else if (s.returning && name == s.backScene) {
    if (s.fromFile && s.seedBefore != Random::baseSeed()) {
      Random::seed(s.seedBefore);
      Random::seedForScene(name);
    }
    restore(s.back);
    s.returning = false;
    s.returned = true;
  }
  s.starts[name] = capture();
}

// After every physics step of the watched run: its save points are met or it stops.
void onStepped() {
  State& s = st();
  if (!s.emitting || s.mode == WatchRun::Mode::Alarm) return;
  const auto& points = s.recording.savePoints;
  const long step = Engine::get().sceneSteps();
  while (s.nextCheck < points.size() && points[s.nextCheck].step <= step) {
    const RunRecording::SavePoint& p = points[s.nextCheck++];
    if (p.step != step || WatchRun::stateChecksum() == p.poseSum) continue;
    s.mode = WatchRun::Mode::Alarm;
    s.alarm = "The run played differently at save point " + p.name + ": watching stopped.";
    log::warning("watch run: determinism alarm: " + s.course + " differs from its recording at save point " +
                 p.name + " (physics step " + std::to_string(step) + ", frame " + std::to_string(s.frames) + ")");
    return;
  }
}

void drawOverlay();

std::string overlayLine() {
  const State& s = st();
  if (s.mode == WatchRun::Mode::Alarm) return s.alarm;
  return "WATCHING  " + std::string(modeWord(s.mode)) + "  " + speedText(s.speed) + "  frame " +
         std::to_string(s.frames) + " / " + std::to_string(s.recording.frames);
}

void noteShown() {
  const State& s = st();
  const bool on = s.mode != WatchRun::Mode::Off;
  WatchRun::shownText = on ? overlayLine() : std::string();
  WatchRun::shownMode = on ? modeWord(s.mode) : std::string();
}

// The end of the watched run's frames, or a load it asked for (its run ends
// there: a recording is one load of its course).
void afterRunFrame() {
  State& s = st();
  Engine& engine = Engine::get();
  s.steps = engine.sceneSteps();
  if (s.mode == WatchRun::Mode::Alarm) {
    engine.dropSceneLoad();
    return;
  }
  if (!engine.pendingScene().empty()) {
    engine.dropSceneLoad();
    s.mode = WatchRun::Mode::Ended;
  }
  if (s.frames >= s.recording.frames) s.mode = WatchRun::Mode::Ended;
  if (s.mode == WatchRun::Mode::Ended) noteMode();
}

// A stalled display catches up this far and no further.
constexpr double kMaxFramesShown = 8;

void playFrame() {
  State& s = st();
  ++s.frames;
  s.emitting = true;
  Engine::get().runFrame(static_cast<float>(s.recording.frameTime));
  s.emitting = false;
  afterRunFrame();
}

void leave() {
  State& s = st();
  Engine& engine = Engine::get();
  log::debug("watch run: back to " + s.backScene + " (frame " + std::to_string(s.frames) + ")");
  s.mode = WatchRun::Mode::Off;
  s.leaveWanted = false;
  s.stepsWanted = 0;
  Settings::holdWrites(false);
  engine.dropSceneLoad();
  engine.holdSceneLoads(false);
  Input::reset();
  s.returning = true;
  noteShown();
  engine.loadScene(s.backScene);
}

}  // namespace

void WatchRun::install(const std::vector<std::string>& startFields) {
  State& s = st();
  if (s.installed) return;
  s.installed = true;
  s.startFields = startFields;
  FrameHooks& h = Engine::get().hooks();
  s.sceneStarting = h.sceneStarting;
  h.sceneStarting = [] {
    if (st().sceneStarting) st().sceneStarting();
    onSceneStarting();
  };
  s.stepped = h.stepped;
  h.stepped = [] {
    if (st().stepped) st().stepped();
    onStepped();
  };
  s.guiEnd = h.guiEnd;
  h.guiEnd = [] {
    drawOverlay();
    if (st().guiEnd) st().guiEnd();
  };
  Input::setCapture(&captureInput);
  Input::addSource(&s.source);
}

void WatchRun::uninstall() {
  State& s = st();
  if (!s.installed) return;
  Input::setCapture(nullptr);
  Input::removeSource(&s.source);
  if (s.mode != Mode::Off) Settings::holdWrites(false);
  Engine::get().holdSceneLoads(false);
  FrameHooks& h = Engine::get().hooks();
  h.guiEnd = s.guiEnd;
  h.sceneStarting = s.sceneStarting;
  h.stepped = s.stepped;
  s = State{};
}

bool WatchRun::start(const RunRecording& recording, const std::string& back, std::string& error) {
  State& s = st();
  if (!s.installed) {
    error = "watching is not available here";
    return false;
  }
  if (active()) {
    error = "already watching";
    return false;
  }
  if (!Engine::get().sceneExists(recording.scene)) {
    error = "there is no scene '" + recording.scene + "'";
    return false;
  }
  if (!Engine::get().sceneExists(back)) {
    error = "no scene '" + back + "' to come back to";
    return false;
  }
  ScriptedInput script;
  std::string why;
  std::string text;
  for (const auto& l : recording.input) text += l + "\n";
  if (!script.parse(text, why)) {
    error = "recording input: " + why;
    return false;
  }
  s.script = std::move(script);
  s.recording = recording;
  s.nextCheck = 0;
  // The run's own start as this game kept it, when it is this run's (the
  // same clock); otherwise as the recording says.
  auto kept = s.starts.find(recording.scene);
  s.fromFile = kept == s.starts.end() || kept->second.clock.time != recording.startTime;
  s.course = recording.scene;
  s.backScene = back;
  s.back = capture();
  s.frames = s.steps = s.shown = 0;
  s.speed = 1;
  s.credit = 0;
  s.stepsWanted = 0;
  s.leaveWanted = false;
  s.alarm.clear();
  s.pressed = -1;
  s.presses.clear();
  s.starting = true;
  Engine::get().loadScene(s.course);
  return true;
}

bool WatchRun::active() { return st().starting || st().mode != Mode::Off; }
bool WatchRun::returned() { return st().returned; }

void WatchRun::displayFrame(float realDelta) {
  State& s = st();
  Engine& engine = Engine::get();
  if (s.starting) {
    // The course's load did not happen (a broken scene): nothing to watch.
    s.starting = false;
    log::warning("watch run: " + s.course + " did not load; not watching");
    engine.runFrame(realDelta);
    return;
  }
  if (s.mode == Mode::Off) {
    engine.runFrame(realDelta);
    return;
  }
  ++s.shown;
  std::vector<int> presses;
  presses.swap(s.presses);
  for (int b : presses) press(b);
  if (s.leaveWanted) {
    leave();
    engine.runFrame(realDelta);
    return;
  }
  int ran = 0;
  if (s.mode == Mode::Playing) {
    // Normal speed keeps to the clock: a shown frame of the run's own length
    // plays one run frame, a faster display fewer, a slower one more.
    double frames = static_cast<double>(realDelta) / s.recording.frameTime;
    if (std::abs(frames - 1) < 1e-4) frames = 1;
    s.credit = std::min(s.credit + s.speed * frames, kMaxFramesShown);
    while (s.credit >= 1 && s.mode == Mode::Playing) {
      s.credit -= 1;
      playFrame();
      ++ran;
    }
  }
  for (; s.stepsWanted > 0 && s.mode == Mode::Paused; --s.stepsWanted) {
    // Frames without a step (physics runs at 50 a second) play on to the next one.
    const long before = s.steps;
    for (int k = 0; k < 10 && s.steps == before && s.mode == Mode::Paused; ++k) {
      playFrame();
      ++ran;
    }
    noteMode("step");
  }
  s.stepsWanted = 0;
  if (ran == 0) engine.holdFrame(realDelta);
  noteShown();
}

std::uint64_t WatchRun::stateChecksum() {
  GameObject* player = Engine::get().findWithTag("Player");
  if (!player) return 0;
  return RunRecording::poseChecksum({player->transform().position(), player->transform().rotation()});
}

WatchRun::Mode WatchRun::mode() { return st().mode; }
float WatchRun::speed() { return st().speed; }
long WatchRun::framesPlayed() { return st().frames; }
long WatchRun::stepsPlayed() { return st().steps; }
long WatchRun::shownFrames() { return st().shown; }
const std::string& WatchRun::alarmText() { return st().alarm; }

SY_CLASS_FIELD(WatchRun, shownText);
SY_CLASS_FIELD(WatchRun, shownMode);

Rect WatchRun::buttonRect(int index, int w, int h) {
  // A row along the bottom edge, sized by the shorter side so it fits a phone held either way.
  const float unit = std::min(static_cast<float>(w) / 16.0f, static_cast<float>(h) / 9.0f);
  const float bw = unit * 1.3f, bh = unit * 0.7f, gap = unit * 0.15f;
  const float row = kButtons * bw + (kButtons - 1) * gap;
  const float x0 = (static_cast<float>(w) - row) * 0.5f;
  return {x0 + static_cast<float>(index) * (bw + gap), static_cast<float>(h) - bh - unit * 0.25f, bw, bh};
}

namespace {

GuiStyle plate(Color fill, int fontSize) {
  GuiStyle g;
  g.font = "DejaVuSans-Bold";
  g.fontSize = fontSize;
  g.alignment = TextAnchor::MiddleCenter;
  GuiStyleState n;
  n.fill = fill;
  n.textColor = Color::white();
  g.normal = g.hover = g.active = g.onNormal = n;
  return g;
}

void drawOverlay() {
  const State& s = st();
  if (s.mode == WatchRun::Mode::Off || s.starting) return;
  const Color keep[3] = {Gui::color, Gui::contentColor, Gui::backgroundColor};
  Gui::color = Gui::contentColor = Gui::backgroundColor = Color::white();
  const int w = Screen::width(), h = Screen::height();
  const Rect first = WatchRun::buttonRect(0, w, h), last = WatchRun::buttonRect(WatchRun::kButtons - 1, w, h);
  const int font = std::max(10, static_cast<int>(first.height * 0.42f));
  const char* first0 = s.mode == WatchRun::Mode::Playing ? "Pause" : (s.mode == WatchRun::Mode::Paused ? "Play" : "End");
  const char* captions[WatchRun::kButtons] = {first0, "Step", "0.5x", "1x", "2x", "Back"};
  const float chosen = s.speed;
  for (int i = 0; i < WatchRun::kButtons; ++i) {
    const bool lit = (i == 2 && chosen < 0.75f) || (i == 3 && chosen >= 0.75f && chosen <= 1.5f) ||
                     (i == 4 && chosen > 1.5f);
    Gui::box(WatchRun::buttonRect(i, w, h), captions[i],
             plate(lit ? Color(0.95f, 0.6f, 0.1f, 0.85f) : Color(0.05f, 0.05f, 0.1f, 0.7f), font));
  }
  // The mode and speed above the row; the alarm's reason in red.
  const Rect info{first.x, first.y - first.height * 0.8f, last.xMax() - first.x, first.height * 0.7f};
  const Color fill = s.mode == WatchRun::Mode::Alarm ? Color(0.7f, 0.05f, 0.05f, 0.85f) : Color(0, 0, 0, 0.55f);
  Gui::box(info, overlayLine(), plate(fill, std::max(9, font * 5 / 6)));
  Gui::color = keep[0];
  Gui::contentColor = keep[1];
  Gui::backgroundColor = keep[2];
}

}  // namespace

}  // namespace sy
