// The order of one frame, first-frame timing, physics steps, time scale,
// timed routines and delayed calls.

#include <string>
#include <vector>

#include "engine_support.h"
#include "platform/Tween.h"

namespace {

using engt::EngineTest;
using engt::log;
using engt::only;
using Strings = std::vector<std::string>;

// Puts log entries in place of physics, picking, tweens and drawing, so that one shared log shows
// them in order with the hooks that the recorder components write there themselves.
class EngineFrame : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& h = eng().hooks();
    h.physicsStep = [](float) { log().push_back("step"); };
    h.pointerPick = [] { log().push_back("pick"); };
    h.tweens = [](float) { log().push_back("tweens"); };
    h.draw = [] { log().push_back("draw"); };
    h.guiBegin = [] { log().push_back("guiBegin"); };
    h.guiEnd = [] { log().push_back("guiEnd"); };
  }
};

TEST_F(EngineFrame, PhasesInOrderAndTheFirstFrame) {
  EngRecorder* a = recorder("A");
  EXPECT_EQ(log(), (Strings{"A:awake", "A:onEnable"}));
  EngRecorder::spy = [](EngRecorder& r, const std::string& hook) {
    // The routine takes the recorder as a parameter rather than by capture: parameters are kept
    // with the suspended coroutine, while the lambda object is gone once this statement ends.
    if (hook == "start") r.startRoutine(sy::Routine([](EngRecorder& self) -> sy::Routine {
                           co_await sy::NextFrame{};
                           self.rec("routine");
                         }(r)));
  };
  log().clear();
  frames(1, 0.02f);
  // No physics step hook yet: fixedUpdate waits for start().
  EXPECT_EQ(log(), (Strings{"step", "pick", "A:start", "A:update", "tweens", "A:lateUpdate", "draw", "guiBegin",
                            "A:onGUI", "guiEnd"}));
  log().clear();
  frames(1, 0.02f);
  // The routine resumes after update and before the tweens, and not in the frame it was started
  // in, since NextFrame waits for the following one.
  EXPECT_EQ(log(), (Strings{"A:fixedUpdate", "step", "pick", "A:update", "A:routine", "tweens", "A:lateUpdate",
                            "draw", "guiBegin", "A:onGUI", "guiEnd"}));
  EXPECT_TRUE(a->started());
}

// An object's components run in the order they were added, then its children, each with its whole
// subtree: c1x comes before c2.
TEST_F(EngineFrame, ComponentsRunInSceneOrderDepthFirst) {
  sy::GameObject* r1 = eng().createObject("r1");
  r1->addComponent<EngRecorder>()->label = "r1a";
  r1->addComponent<EngRecorder>()->label = "r1b";
  recorder("c1", r1);
  recorder("c1x", eng().find("c1"));
  recorder("c2", r1);
  recorder("r2");
  log().clear();
  frames(1);
  EXPECT_EQ(only("update"), (Strings{"r1a:update", "r1b:update", "c1:update", "c1x:update", "c2:update", "r2:update"}));
}

TEST_F(EngineFrame, CreatedDuringAFrameStartsNextFrameAndStepsAfterStart) {
  recorder("A");
  frames(1, 0.02f);
  EngRecorder::spy = [](EngRecorder& r, const std::string& hook) {
    // The find() keeps A from creating another B on each later frame.
    if (r.who() == "A" && hook == "update" && !sy::Engine::get().find("B")) {
      sy::GameObject* b = sy::Engine::get().createObject("B");
      b->addComponent<EngRecorder>();
    }
  };
  log().clear();
  frames(1, 0.02f);  // frame 2: B is created in A's update
  EXPECT_EQ(only("B:"), (Strings{"B:awake", "B:onEnable"}));
  log().clear();
  frames(1, 0.02f);  // frame 3: start before update, but no fixedUpdate yet (physics comes first)
  EXPECT_EQ(only("B:"), (Strings{"B:start", "B:update", "B:lateUpdate", "B:onGUI"}));
  log().clear();
  frames(1, 0.02f);
  EXPECT_EQ(only("B:").front(), "B:fixedUpdate");
}

TEST_F(EngineFrame, DisabledComponentStartsOnTheFirstFrameItIsEnabled) {
  EngRecorder* a = recorder("A");
  a->setEnabled(false);
  frames(3);
  EXPECT_TRUE(only("start").empty());
  EXPECT_TRUE(only("update").empty());
  EXPECT_EQ(only("awake").size(), 1u);
  a->setEnabled(true);
  // Cleared after enabling, so the expected list holds only what the frame itself runs.
  log().clear();
  frames(1);
  EXPECT_EQ(only("A:"), (Strings{"A:start", "A:update", "A:lateUpdate", "A:onGUI"}));
}

// No hook runs on a component added to an inactive object. The first setActive(true) calls awake
// and onEnable itself, outside any frame; start waits for the next frame.
TEST_F(EngineFrame, InactiveObjectWakesWhenFirstActivated) {
  sy::GameObject* o = eng().createObject("holder");
  o->setActive(false);
  o->addComponent<EngRecorder>()->label = "late";
  frames(2);
  EXPECT_TRUE(only("late:").empty());
  o->setActive(true);
  EXPECT_EQ(only("late:"), (Strings{"late:awake", "late:onEnable"}));
  frames(1);
  EXPECT_EQ(only("start"), Strings{"late:start"});
  o->setActive(false);
  EXPECT_EQ(only("late:").back(), "late:onDisable");
  log().clear();
  frames(2);
  EXPECT_TRUE(only("late:").empty());
  o->setActive(true);
  EXPECT_EQ(only("late:"), Strings{"late:onEnable"});  // awake and start run once only
}

struct StepCase {
  std::vector<float> dts;
  std::vector<int> steps;  // physics steps in each frame
};

// Whole steps of 0.02 s are taken and the rest is carried over: the first 0.05 s gives 2 steps and
// leaves 0.01, the second then has 0.06 and gives 3. Six frames of 1/60 s make 0.1 s, or five
// steps, the last of them only if rounding does not lose it. For 0.5 s, 25 steps would be due; 5
// are taken, and the single step of the next frame shows that the other 20 are not owed.
TEST_F(EngineFrame, PhysicsStepsPerFrame) {
  const StepCase cases[] = {
      {{0.02f, 0.02f, 0.02f}, {1, 1, 1}},
      {{0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}},
      {{0.05f, 0.05f}, {2, 3}},
      {{1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60}, {0, 1, 1, 1, 1, 1}},
      // A slow frame takes at most five steps and drops the rest.
      {{0.5f, 0.02f}, {5, 1}},
  };
  for (const auto& c : cases) {
    // Clears the time carried over from the case before; the hook is set again after it.
    eng().reset();
    int steps = 0;
    eng().hooks().physicsStep = [&](float dt) {
      EXPECT_FLOAT_EQ(dt, 0.02f);
      ++steps;
    };
    std::vector<int> got;
    for (float dt : c.dts) {
      steps = 0;
      eng().runFrame(dt);
      got.push_back(steps);
    }
    EXPECT_EQ(got, c.steps) << "first dt " << c.dts[0];
  }
}

TEST_F(EngineFrame, TimeAndDeltaTime) {
  float seenDelta = -1, seenFixed = -1;
  EngRecorder::spy = [&](EngRecorder&, const std::string& hook) {
    if (hook == "update") seenDelta = sy::Time::deltaTime();
    if (hook == "fixedUpdate") seenFixed = sy::Time::deltaTime();
  };
  recorder("A");
  frames(10, 0.05f);
  EXPECT_FLOAT_EQ(seenDelta, 0.05f);
  EXPECT_FLOAT_EQ(seenFixed, 0.02f);
  EXPECT_NEAR(sy::Time::time(), 0.5f, 1e-6f);
  EXPECT_EQ(sy::Time::frameCount(), 10);
  sy::Time::setTimeScale(0.5f);
  // Two frames of 0.05 s at half scale take time() from 0.5 to 0.55, but the real time by the full
  // 0.1 to 0.6.
  frames(2, 0.05f);
  EXPECT_FLOAT_EQ(seenDelta, 0.025f);
  EXPECT_FLOAT_EQ(sy::Time::unscaledDeltaTime(), 0.05f);
  EXPECT_NEAR(sy::Time::time(), 0.55f, 1e-6f);
  EXPECT_NEAR(sy::Time::realtimeSinceStartup(), 0.6f, 1e-6f);
}

TEST_F(EngineFrame, TimeScaleZeroHaltsTimersTweensAndPhysicsButNotFrameHooks) {
  // The fixture's tween hook only writes to the log; the object moves only with the real one.
  sy::Tween::install();
  EngRecorder* a = recorder("A");
  sy::GameObject* moving = eng().createObject("moving");
  frames(1);
  a->startRoutine("forever");
  a->invokeRepeating("Ping", 0.5f, 0.5f);
  sy::Tween::moveTo(moving, {.axis = sy::TweenAxis::X, .value = 10.0f, .time = 2.0f, .ease = "linear"});
  // Half a second is a quarter of the 2-s linear move over 10 units, hence 2.5, and is just when
  // the first tick and ping are due.
  frames(5);  // 0.5 s
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(a->pings, 1);
  float x = moving->transform().position().x;
  EXPECT_NEAR(x, 2.5f, 1e-4f);

  sy::Time::setTimeScale(0);
  int steps = 0;
  eng().hooks().physicsStep = [&](float) { ++steps; };
  log().clear();
  frames(30);
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(a->pings, 1);
  EXPECT_EQ(moving->transform().position().x, x);
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(only("fixedUpdate").empty());
  EXPECT_EQ(only("update").size(), 30u);
  EXPECT_EQ(only("lateUpdate").size(), 30u);
  EXPECT_EQ(only("onGUI").size(), 30u);
  EXPECT_FLOAT_EQ(sy::Time::deltaTime(), 0.0f);
  EXPECT_NEAR(sy::Time::time(), 0.6f, 1e-6f);

  sy::Time::setTimeScale(1);
  // The waits go on where they stopped: 0.5 s more brings the second tick and ping, and x to 5.
  // The 30 halted frames count for nothing.
  frames(5);
  EXPECT_EQ(a->ticks, 2);
  EXPECT_EQ(a->pings, 2);
  EXPECT_NEAR(moving->transform().position().x, 5.0f, 1e-4f);
  EXPECT_GT(steps, 0);
}

// ----------------------------------------------------------------- routines

TEST_F(EngineFrame, RoutineWaitsInScaledSecondsAndZeroMeansNextFrame) {
  EngRecorder* a = recorder("A");
  frames(1, 1.0f / 60);
  long startFrame = sy::Time::frameCount();
  std::vector<long> at;
  EngRecorder::spy = [&](EngRecorder&, const std::string& hook) {
    // Matches the two-character marks that the countdown routine logs, such as r1, and no engine
    // hook.
    if (hook[0] == 'r' && hook.size() == 2) at.push_back(sy::Time::frameCount() - startFrame);
  };
  EXPECT_TRUE(a->startRoutine("countdown"));
  EXPECT_EQ(at, std::vector<long>{0});  // runs at once up to its first wait
  frames(59, 1.0f / 60);
  EXPECT_EQ(at.size(), 1u);
  // Sixty float steps of 1/60 s must add up to the 1-s wait; falling short by rounding would
  // resume the routine a frame late.
  frames(1, 1.0f / 60);  // one second later, to the frame
  EXPECT_EQ(at, (std::vector<long>{0, 60}));
  frames(1, 1.0f / 60);
  EXPECT_EQ(at, (std::vector<long>{0, 60, 61}));
  frames(5, 1.0f / 60);
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(EngineFrame, RoutineByUnknownNameIsAnError) {
  EngRecorder* a = recorder("A");
  sy::log::Capture cap;
  EXPECT_FALSE(a->startRoutine("nosuch"));
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_TRUE(cap.containsSubstring("nosuch"));
}

TEST_F(EngineFrame, RoutinesAndDelayedCallsEndWithTheirObject) {
  for (const char* how : {"deactivate", "destroy", "destroy component", "stop"}) {
    SCOPED_TRACE(how);
    eng().reset();
    log().clear();
    EngRecorder* a = recorder("A");
    frames(1);
    a->startRoutine("forever");
    a->invokeRepeating("Ping", 0.5f, 0.5f);
    EXPECT_TRUE(a->isInvoking("Ping"));
    frames(6);
    ASSERT_EQ(only("tick").size(), 1u);
    ASSERT_EQ(only("Ping").size(), 1u);
    std::string h = how;
    inFrame([&] {
      if (h == "deactivate") a->gameObject().setActive(false);
      if (h == "destroy") eng().destroy(&a->gameObject());
      if (h == "destroy component") eng().destroy(a);
      if (h == "stop") {
        a->stopAllRoutines();
        a->cancelInvoke();
      }
    });
    frames(20);
    EXPECT_EQ(only("tick").size(), 1u);
    EXPECT_EQ(only("Ping").size(), 1u);
    // After the two destroy cases the component is gone and its pointer must not be used, so only
    // the other two go on with it.
    if (h == "deactivate" || h == "stop") {
      EXPECT_FALSE(a->isInvoking("Ping"));
      // Activating again does not bring them back.
      a->gameObject().setActive(true);
      frames(20);
      EXPECT_EQ(only("tick").size(), 1u);
      EXPECT_EQ(only("Ping").size(), 1u);
    }
  }
}

TEST_F(EngineFrame, NoRoutineOrDelayedCallAfterTheDestroyRequest) {
  EngRecorder* a = recorder("A");
  EngRecorder* b = recorder("B");
  frames(1);
  b->startRoutine("countdown");
  b->invoke("Ping", 1.0f);
  frames(9);
  ASSERT_EQ(only("B:r1").size(), 0u);
  // On the frame both are due, A destroys B in its update, before they resume.
  EngRecorder::spy = [&](EngRecorder& r, const std::string& hook) {
    if (r.who() == "A" && hook == "update") eng().destroy(&b->gameObject());
  };
  (void)a;
  // Update comes before routines and delayed calls, so B is already marked for destruction when
  // its 1-s waits run out. Its onDestroy still comes within this frame.
  frames(1);
  EXPECT_TRUE(only("B:r1").empty());
  EXPECT_TRUE(only("B:Ping").empty());
  EXPECT_EQ(only("B:onDestroy").size(), 1u);
}

TEST_F(EngineFrame, DelayedCalls) {
  EngRecorder* a = recorder("A");
  frames(1);
  a->invoke("Ping", 0.3f);
  a->invokeRepeating("Take", 0.2f, 0.4f);
  std::vector<long> pings, takes;
  // Calls are noted as frames since this point. 0.3 s is frame 3; the repeating call comes after
  // 0.2 s and then 0.4 s apart, so at 0.2, 0.6 and 1.0 s, which are frames 2, 6 and 10.
  long f0 = sy::Time::frameCount();
  EngRecorder::spy = [&](EngRecorder&, const std::string& hook) {
    if (hook == "Ping") pings.push_back(sy::Time::frameCount() - f0);
    if (hook.rfind("Take", 0) == 0) takes.push_back(sy::Time::frameCount() - f0);
  };
  frames(11);
  EXPECT_EQ(pings, std::vector<long>{3});
  EXPECT_EQ(takes, (std::vector<long>{2, 6, 10}));
  a->cancelInvoke("Take");
  frames(10);
  EXPECT_EQ(takes.size(), 3u);
  sy::log::Capture cap;
  a->invoke("NoSuchOperation", 0.1f);
  // No frame has run since invoke(), so the unknown name is reported at the call, not when it
  // would be due.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_FALSE(a->isInvoking("NoSuchOperation"));
}

}  // namespace
