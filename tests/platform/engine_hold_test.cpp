// What watching a run back needs of the engine: a frame in which the game
// stands still, the clock set back without losing pending waits, scene loads
// held back, the random state kept and put back, and input taken from the game.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_support.h"
#include "platform/Input.h"
#include "platform/Settings.h"

namespace {

using engt::EngineTest;
using engt::log;
using engt::only;
using Strings = std::vector<std::string>;

class EngineHold : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& h = eng().hooks();
    h.physicsStep = [](float) { log().push_back("step"); };
    h.tweens = [](float) { log().push_back("tweens"); };
    h.draw = [] { log().push_back("draw"); };
    h.guiBegin = [] { log().push_back("guiBegin"); };
    h.guiEnd = [] { log().push_back("guiEnd"); };
  }
  void TearDown() override {
    // The capture is set on Input as a whole, not on one engine object, so it is taken off here
    // before the next test.
    sy::Input::setCapture(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(EngineHold, AHeldFrameDrawsButNothingMoves) {
  EngRecorder* a = recorder("A");
  a->startRoutine(a->forever());
  frames(2, 0.02f);
  const double time = eng().time();
  const long frame = eng().frameCount();
  const int ticks = a->ticks;
  log().clear();
  for (int i = 0; i < 60; ++i) eng().holdFrame(0.02f);
  EXPECT_EQ(log().size(), 60u * 4) << "draw, GUI begin, onGUI, GUI end and nothing else";
  EXPECT_EQ((Strings{log().begin(), log().begin() + 4}), (Strings{"draw", "guiBegin", "A:onGUI", "guiEnd"}));
  EXPECT_EQ(eng().time(), time);
  EXPECT_EQ(eng().frameCount(), frame + 60);
  EXPECT_EQ(a->ticks, ticks) << "routines wait";
  log().clear();
  frames(1, 0.02f);
  // The 60 held frames of 0.02 s must not build up physics time: had they done so, this frame
  // would owe more than its own single step.
  EXPECT_EQ(only("step").size(), 1u) << "the step phase is where it was";
}

TEST_F(EngineHold, TheClockSetBackKeepsWhatWaitsAndTheStepPhase) {
  EngRecorder* a = recorder("A");
  frames(1, 0.1f);
  const sy::Engine::Clock start = eng().clock();
  // 0.091 s is four steps with 0.011 s left over, so an accumulator that was put back can be told
  // from one left alone.
  frames(7, 0.013f);  // the accumulator is now somewhere else
  a->startRoutine(a->countdown());
  sy::Engine::Clock later = start;
  // The jump is far longer than the 1-s wait. A wait kept as a fixed point in time would end at
  // once; it has to keep its remaining length instead.
  later.time += 500;
  eng().setClock(later);
  EXPECT_EQ(eng().time(), later.time);
  EXPECT_EQ(eng().clock().accumulator, start.accumulator);
  log().clear();
  frames(9, 0.1f);
  EXPECT_EQ(only("r1").size(), 0u) << "0.9 s of a 1 s wait";
  frames(1, 0.1f);
  EXPECT_EQ(only("r1").size(), 1u);
}

TEST_F(EngineHold, HeldLoadsWaitAndCanBeDropped) {
  ASSERT_TRUE(eng().loadSceneNow("Find"));
  eng().holdSceneLoads(true);
  engt::EngineTest::inFrame([] { sy::Engine::get().loadScene("Keep"); });
  EXPECT_EQ(eng().sceneName(), "Find");
  EXPECT_EQ(eng().pendingScene(), "Keep");
  eng().loadScene("Keep");  // between frames too
  EXPECT_EQ(eng().sceneName(), "Find");
  // Dropped before loads are let through again, so that nothing is pending when the next frame
  // runs.
  eng().dropSceneLoad();
  eng().holdSceneLoads(false);
  frames(1);
  EXPECT_EQ(eng().sceneName(), "Find") << "a dropped load never happens";
  // The same request without the hold: the scene has changed by the time the frame is over.
  engt::EngineTest::inFrame([] { sy::Engine::get().loadScene("Keep"); });
  EXPECT_EQ(eng().sceneName(), "Keep");
}

TEST_F(EngineHold, TheRandomStateComesBackExactly) {
  sy::Random::seed(99);
  // One draw first, so that the state kept lies inside the sequence and not at a fresh seed.
  sy::Random::value();
  const std::string kept = sy::Random::state();
  std::vector<float> first;
  for (int i = 0; i < 20; ++i) first.push_back(sy::Random::range(-5.0f, 5.0f));
  ASSERT_TRUE(sy::Random::setState(kept));
  std::vector<float> again;
  for (int i = 0; i < 20; ++i) again.push_back(sy::Random::range(-5.0f, 5.0f));
  EXPECT_EQ(first, again);
  const std::string now = sy::Random::state();
  for (const char* bad : {"", "not a state", "1 2 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(sy::Random::setState(bad));
    EXPECT_EQ(sy::Random::state(), now) << "a refused state leaves the generator alone";
  }
}

TEST_F(EngineHold, HeldWritesAreDroppedAndReadsSeeTheStoreAsItWas) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "sy_hold_" + std::to_string(::getpid());
  ASSERT_TRUE(sy::Settings::open(dir));
  sy::Settings::setInt("Score", 500);
  sy::Settings::holdWrites(true);
  sy::Settings::setInt("Score", 9);
  // A held addInt returns the stored total, 500, and not 1500.
  EXPECT_EQ(sy::Settings::addInt("Score", 1000), 500);
  sy::Settings::raiseInt("LevelsUnlocked", 4);
  sy::Settings::setString("sy.note", "x");
  EXPECT_EQ(sy::Settings::getInt("Score"), 500);
  EXPECT_FALSE(sy::Settings::hasKey("LevelsUnlocked"));
  EXPECT_FALSE(sy::Settings::hasKey("sy.note"));
  sy::Settings::holdWrites(false);
  // 500 + 1000: neither the held 9 nor the held 1000 was saved up to be written later.
  EXPECT_EQ(sy::Settings::addInt("Score", 1000), 1500);
  sy::Settings::close();
  std::filesystem::remove_all(dir);
}

TEST_F(EngineHold, CapturedInputNeverReachesTheGame) {
  // Static, so the capture function can use it without capturing. It is emptied first because it
  // would survive a repeat of the test in the same process.
  static std::vector<std::string> taken;
  taken.clear();
  sy::Input::setCapture([](const sy::InputEvent& e) {
    // False passes the event on to the game, true takes it. Both keys go through the same queue,
    // and only the one passed on shows in getKey().
    if (e.name != "space") return false;
    taken.push_back(e.name);
    return true;
  });
  for (const char* k : {"space", "up"}) {
    sy::InputEvent e;
    e.type = sy::InputEvent::Type::KeyDown;
    e.name = k;
    sy::Input::queue(e);
  }
  frames(1);
  EXPECT_EQ(taken, (Strings{"space"}));
  EXPECT_FALSE(sy::Input::getKey("space"));
  EXPECT_TRUE(sy::Input::getKey("up"));
}

}  // namespace
