/*
 * Implements a recording component and the fixture that engine tests run on. Each hook the
 * component handles goes through `rec`, which appends a line to one shared log and then calls the
 * optional spy; tests read the log back, usually filtered. The log, the spy and the engine are
 * process-wide, so the fixture clears all three before and after a test.
 */
#include "engine_support.h"

#include "platform/Input.h"

int EngRecorder::counter = 0;
std::string EngRecorder::motto = "start";
std::function<void(EngRecorder&, const std::string&)> EngRecorder::spy;

SY_REGISTER(EngRecorder) {
  t.field("label", &EngRecorder::label)
      .field("speed", &EngRecorder::speed)
      .field("count", &EngRecorder::count)
      .field("flag", &EngRecorder::flag)
      .field("offset", &EngRecorder::offset)
      .field("target", &EngRecorder::target)
      .field("partner", &EngRecorder::partner)
      .field("loadOnAwake", &EngRecorder::loadOnAwake)
      .op("Ping", &EngRecorder::Ping)
      .op("Take", &EngRecorder::Take)
      .op("Say", &EngRecorder::Say)
      .routine("countdown", &EngRecorder::countdown)
      .routine("forever", &EngRecorder::forever);
}
SY_CLASS_FIELD(EngRecorder, counter);
SY_CLASS_FIELD(EngRecorder, motto);

// The operation is registered as "Poke" although it runs the method `Ping`, so a lookup by name
// has to use "Poke".
SY_REGISTER(EngOther) { t.field("value", &EngOther::value).op("Poke", &EngOther::Ping); }

void EngRecorder::awake() {
  rec("awake");
  // Recorded before the load is requested, so the log shows "awake" ahead of whatever the load
  // causes.
  if (!loadOnAwake.empty()) sy::Engine::get().loadScene(loadOnAwake);
}

void EngRecorder::rec(const std::string& hook) {
  engt::log().push_back(who() + ":" + hook);
  // The entry is already in the log when the spy runs, so a spy that reads the log sees the hook
  // it was called for.
  if (spy) spy(*this, hook);
}

sy::Routine EngRecorder::countdown() {
  rec("r0");
  co_await sy::WaitSeconds{1.0f};
  rec("r1");
  co_await sy::WaitSeconds{0.0f};
  rec("r2");
}

sy::Routine EngRecorder::forever() {
  for (;;) {
    co_await sy::WaitSeconds{0.5f};
    ++ticks;
    rec("tick");
  }
}

namespace engt {

std::vector<std::string>& log() {
  static std::vector<std::string> l;
  return l;
}

std::vector<std::string> only(const std::string& part) {
  std::vector<std::string> out;
  for (const auto& e : log()) {
    // For "a:start" and part "start" the compare begins at 7 - 5 - 1 = 1 and matches ":start". The
    // size check comes first because the unsigned subtraction would wrap on a shorter entry.
    bool suffix = e.size() > part.size() && e.compare(e.size() - part.size() - 1, std::string::npos, ":" + part) == 0;
    bool prefix = !part.empty() && part.back() == ':' && e.rfind(part, 0) == 0;
    if (e == part || suffix || prefix) out.push_back(e);
  }
  return out;
}

std::string fixtureRoot() { return std::string(STUNTYARD_FIXTURE_DIR) + "/engine"; }

void EngineTest::SetUp() {
  sy::log::setConsole(false);
  EngRecorder::spy = nullptr;
  // The spy is dropped before the reset so that hooks fired by the reset cannot reach a closure of
  // a finished test; the log is cleared afterwards to discard what the reset recorded.
  sy::Engine::get().reset();
  sy::Engine::get().setAssetRoot(fixtureRoot());
  log().clear();
}

void EngineTest::TearDown() {
  EngRecorder::spy = nullptr;
  sy::Engine::get().reset();
  log().clear();
  sy::log::setConsole(true);
}

void EngineTest::inFrame(const std::function<void()>& fn, float dt) {
  bool once = true;
  sy::Engine::get().hooks().guiBegin = [&] {
    // The flag keeps `fn` to one call even if the hook fires again within the frame. The hook
    // holds references to locals, so it is removed before they go out of scope.
    if (once) {
      once = false;
      fn();
    }
  };
  sy::Engine::get().runFrame(dt);
  sy::Engine::get().hooks().guiBegin = nullptr;
}

}  // namespace engt
