/*
 * Checks tweens mostly by running whole engine frames and reading back the positions, scales,
 * alphas and callbacks they leave behind. A fixture test builds objects, requests tweens and then
 * steps time by a fixed amount, 0.1 s per frame unless stated, so expected values can be worked
 * out by hand. Two probe components stand at the receiving end: one holds an opacity, the other
 * counts completion messages and samples positions late in the frame. Engine and tweens are global
 * state, so the fixture resets both around each test. The curve tests call the easing maths
 * directly and need no engine.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Alpha.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeInfo.h"

// An image-like component whose opacity tweens drive.
class TweenFadeProbe : public sy::Component, public sy::AlphaCarrier {
  SY_COMPONENT(TweenFadeProbe)
 public:
  float a = 1.0f;
  float alpha() const override { return a; }
  void setAlpha(float v) override { a = v; }
};
SY_REGISTER(TweenFadeProbe) {}

// Receives completion messages and samples positions after the tween phase.
class TweenProbe : public sy::Component {
  SY_COMPONENT(TweenProbe)
 public:
  int done = 0;
  std::vector<float> lateX;
  // Runs inside update(), which comes before the tween phase, so a test can act on the engine in
  // the middle of a frame.
  std::function<void()> onUpdate;
  void Done() { ++done; }
  void update() override {
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override { lateX.push_back(transform().localPosition().x); }
};
// Completion messages are looked up by string, so the method has to be registered under the name
// that the tests pass as oncomplete.
SY_REGISTER(TweenProbe) { t.op("Done", &TweenProbe::Done); }

namespace {

using sy::Tween;
using sy::TweenAxis;
using sy::Vec3;

class TweenTest : public ::testing::Test {
 protected:
  // The reset comes before install() so that the service goes into a fresh engine with no objects
  // or tweens from an earlier test.
  void SetUp() override {
    sy::log::setConsole(false);
    sy::Engine::get().reset();
    Tween::install();
  }
  // Many callbacks capture locals of the test body by reference. Clearing the tweens here drops
  // any still pending, so none can run in a later test after those locals are gone.
  void TearDown() override {
    Tween::clear();
    sy::Engine::get().reset();
    sy::log::setConsole(true);
  }
  // dt is real time per frame; the engine's time scale is applied on top of it. With the default
  // step, frames(5) is half a second.
  static void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  static sy::GameObject* make(const std::string& name, Vec3 pos = {}) {
    sy::GameObject* o = sy::Engine::get().createObject(name);
    o->transform().setLocalPosition(pos);
    return o;
  }
};

// ------------------------------------------------------------------ curves

struct CurveCase {
  // The spelling mixes upper and lower case from row to row, which is what the name test feeds on.
  const char* name;
  sy::Ease ease;
  float atHalf;  // known value of the normalised curve at t = 0.5
};

// The midpoints follow from the formulas. For example, easeOutQuint gives 1 - 0.5^5 = 0.96875, and
// easeOutExpo gives 1 - 2^(-10 * 0.5) = 1 - 2^-5, which is the same number.
const CurveCase kCurves[] = {
    {"linear", sy::Ease::Linear, 0.5f},
    {"easeInQuad", sy::Ease::EaseInQuad, 0.25f},
    {"easeincubic", sy::Ease::EaseInCubic, 0.125f},
    {"easeOutSine", sy::Ease::EaseOutSine, 0.70710678f},
    {"EASEOUTQUINT", sy::Ease::EaseOutQuint, 0.96875f},
    {"easeOutExpo", sy::Ease::EaseOutExpo, 0.96875f},
    // 2^-5 * sin(5/6 pi) + 1
    {"easeOutElastic", sy::Ease::EaseOutElastic, 1.015625f},
    // 1 + 0.5 * sin(-pi / 2)
    {"EaseInOutElastic", sy::Ease::EaseInOutElastic, 0.5f},
    // 1 - 0.125 * cos(1.25 pi)
    {"Spring", sy::Ease::Spring, 1.0f + 0.125f * 0.70710678f},
};

TEST(TweenCurve, NamesMatchWithoutRegardToCase) {
  for (const auto& c : kCurves) {
    SCOPED_TRACE(c.name);
    sy::Ease e{};
    ASSERT_TRUE(Tween::parseEase(c.name, e));
    EXPECT_EQ(e, c.ease);
  }
  sy::Ease e{};
  // Near misses must fail: a name not in the set, an empty one, and a known one with a trailing
  // space, since names are not trimmed.
  EXPECT_FALSE(Tween::parseEase("easeOutBounce", e));
  EXPECT_FALSE(Tween::parseEase("", e));
  EXPECT_FALSE(Tween::parseEase("linear ", e));
}

TEST(TweenCurve, EndpointsExactAndKnownMidpoints) {
  for (const auto& c : kCurves) {
    SCOPED_TRACE(c.name);
    // Both ends are compared exactly and input outside 0..1 is clamped. The bare formulas would
    // not give this: t * t at -0.5 is 0.25, and 1 - 2^(-10t) at 1 is about 0.999.
    EXPECT_EQ(Tween::curve(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Tween::curve(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(Tween::curve(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Tween::curve(c.ease, 1.5f), 1.0f);
    EXPECT_NEAR(Tween::curve(c.ease, 0.5f), c.atHalf, 1e-5f);
    // Close to the ends the curves approach their end points continuously.
    EXPECT_NEAR(Tween::curve(c.ease, 1e-4f), 0.0f, 5e-3f);
    // The exponential curve is still about 0.001 short of 1 here, so the tolerance of 0.005 leaves
    // room for its small final step to the exact end.
    EXPECT_NEAR(Tween::curve(c.ease, 1.0f - 1e-4f), 1.0f, 5e-3f);
  }
}

TEST(TweenCurve, ElasticAndSpringOvershootOthersStayInRange) {
  for (const auto& c : kCurves) {
    SCOPED_TRACE(c.name);
    // Starting both bounds at 0 is sound because each curve passes through 0 at t = 0.
    float lo = 0, hi = 0;
    for (int i = 0; i <= 1000; ++i) {
      float v = Tween::curve(c.ease, i / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    bool springy = c.ease == sy::Ease::EaseOutElastic || c.ease == sy::Ease::EaseInOutElastic ||
                   c.ease == sy::Ease::Spring;
    // Springy curves must rise clearly above 1. Their lowest value is not checked, while the
    // others must stay within 0..1 at all 1001 samples.
    if (springy)
      EXPECT_GT(hi, 1.01f);
    else {
      EXPECT_GE(lo, 0.0f);
      EXPECT_LE(hi, 1.0f);
    }
  }
}

// Every curve lands exactly on awkward end values, on the frame it is due.
TEST_F(TweenTest, EveryCurveEndsExactlyOnItsValue) {
  // Values such as 0.1 and -1/3 have no exact float form, so an end computed as start + (end -
  // start) may be off by a rounding error. The exact comparison below demands the requested value
  // itself.
  const float ends[] = {7.0f, 0.1f, -1.0f / 3.0f, 1234.567f};
  for (const auto& c : kCurves) {
    for (float end : ends) {
      SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(end));
      sy::GameObject* o = make("o", {2.0f, 0.3f, 0});
      Tween::moveTo(o, {.axis = TweenAxis::X, .value = end, .time = 0.5f, .ease = c.name});
      // 29 frames of 1/60 s come to about 0.483 s, so the tween must still be active. The 30th
      // reaches 0.5 s and must both finish and remove it.
      frames(29, 1.0f / 60);
      EXPECT_EQ(Tween::count(o), 1u);
      frames(1, 1.0f / 60);
      EXPECT_EQ(Tween::count(o), 0u);
      EXPECT_EQ(o->transform().position().x, end);
      // The axis that was not tweened keeps its value to the bit.
      EXPECT_EQ(o->transform().position().y, 0.3f);
      sy::Engine::get().destroyImmediate(o);
    }
  }
}

// ------------------------------------------------------------------ timing

TEST_F(TweenTest, DelayThenStartFromTheValueAtThatMoment) {
  sy::GameObject* o = make("o", {1, 0, 0});
  Tween::moveTo(o, {.axis = TweenAxis::X, .value = 11.0f, .time = 1.0f, .delay = 0.5f, .ease = "linear"});
  frames(2);
  EXPECT_EQ(o->transform().position().x, 1.0f);
  // Moved by code while the tween waits: the tween starts from here.
  o->transform().setPosition({3, 0, 0});
  frames(2);  // t = 0.4
  EXPECT_EQ(o->transform().position().x, 3.0f);
  frames(1);  // t = 0.5: starts, no progress yet
  // Near rather than equal, because the summed frame times may pass 0.5 by a rounding error and
  // already give a trace of progress.
  EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-4f);
  frames(5);  // t = 1.0: halfway
  // 3 + (11 - 3) * 0.5 = 7. Had the start been taken at the request, when x was 1, this would be
  // 6.
  EXPECT_NEAR(o->transform().position().x, 7.0f, 1e-4f);
  frames(4);  // t = 1.4
  EXPECT_LT(o->transform().position().x, 11.0f);
  EXPECT_EQ(Tween::count(), 1u);
  frames(1);  // t = 1.5: delay + time
  EXPECT_EQ(o->transform().position().x, 11.0f);
  EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenTest, ZeroTimeJumpsToTheEndWhenItStarts) {
  sy::GameObject* o = make("o");
  int calls = 0;
  // Start and end fall on the same frame, at 0.2 s. The scale goes from one to zero with no step
  // between, and completion is still reported once.
  Tween::scaleTo(o, {.value = 0.0f, .time = 0.0f, .delay = 0.2f, .onComplete = [&] { ++calls; }});
  frames(1);
  EXPECT_EQ(o->transform().localScale(), Vec3::one());
  frames(1);
  EXPECT_EQ(o->transform().localScale(), Vec3::zero());
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TimeScaleZeroHaltsAndResumes) {
  sy::GameObject* o = make("o");
  Tween::moveTo(o, {.axis = TweenAxis::Y, .value = 10.0f, .time = 1.0f, .ease = "linear"});
  frames(3);
  float before = o->transform().position().y;
  EXPECT_NEAR(before, 3.0f, 1e-4f);
  sy::Time::setTimeScale(0);
  // Frames at scale zero add no tween time, so even 50 of them neither move the object nor finish
  // the tween.
  frames(50);
  EXPECT_EQ(o->transform().position().y, before);
  EXPECT_EQ(Tween::count(), 1u);
  sy::Time::setTimeScale(0.5f);
  // Two frames of 0.1 s at half speed add 0.1 s, taking y from 3 to 4. The six full-speed frames
  // below supply the remaining 0.6 s.
  frames(2);  // 0.1 s of scaled time
  EXPECT_NEAR(o->transform().position().y, 4.0f, 1e-4f);
  sy::Time::setTimeScale(1);
  frames(6);
  EXPECT_EQ(o->transform().position().y, 10.0f);
  EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenTest, RequestedInUpdateHasNotMovedByThatFramesLateUpdate) {
  sy::GameObject* o = make("o", {5, 0, 0});
  auto* p = o->addComponent<TweenProbe>();
  frames(1);  // start() runs on the first frame after creation
  p->onUpdate = [p, o] {
    p->onUpdate = nullptr;
    Tween::moveTo(o, {.axis = TweenAxis::X, .value = 6.0f, .time = 0.2f, .ease = "linear"});
  };
  // Drops the sample from the start-up frame, so that the first entry belongs to the frame of the
  // request.
  p->lateX.clear();
  frames(3);
  ASSERT_EQ(p->lateX.size(), 3u);
  EXPECT_EQ(p->lateX[0], 5.0f);
  // The frame of the request contributes no tween time, so the samples read 5, then 5 + 1 * (0.1 /
  // 0.2) = 5.5, then 6.
  EXPECT_NEAR(p->lateX[1], 5.5f, 1e-4f);
  EXPECT_EQ(p->lateX[2], 6.0f);
}

// ---------------------------------------------------------------- conflicts

TEST_F(TweenTest, LaterTweenStopsTheFirstWhenItStartsNotWhenRequested) {
  sy::GameObject* o = make("o");
  int firstDone = 0, secondDone = 0;
  Tween::Id a = Tween::moveTo(o, {.axis = TweenAxis::X, .value = 10.0f, .time = 1.0f, .ease = "linear",
                                  .onComplete = [&] { ++firstDone; }});
  Tween::Id b = Tween::moveTo(o, {.axis = TweenAxis::X, .value = -5.0f, .time = 1.0f, .delay = 0.5f,
                                  .ease = "linear", .onComplete = [&] { ++secondDone; }});
  frames(4);  // t = 0.4: the first still runs
  EXPECT_TRUE(Tween::isActive(a));
  EXPECT_TRUE(Tween::isActive(b));
  EXPECT_NEAR(o->transform().position().x, 4.0f, 1e-4f);
  frames(1);  // t = 0.5: the second starts from where the first had got to
  EXPECT_FALSE(Tween::isActive(a));
  EXPECT_TRUE(Tween::isActive(b));
  // A value of 5 rather than 4 shows that the first tween still took its step on this frame before
  // the second read its start and stopped it.
  EXPECT_NEAR(o->transform().position().x, 5.0f, 1e-4f);
  frames(5);
  // Halfway from 5 to -5.
  EXPECT_NEAR(o->transform().position().x, 0.0f, 1e-4f);
  frames(5);
  EXPECT_EQ(o->transform().position().x, -5.0f);
  frames(10);
  // Being stopped is not completion: the first callback stays silent even well past the time when
  // that tween would have ended.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
}

// A pair of tweens on one object, the second requested a frame after the first. They conflict when
// they drive the same kind of value on a shared axis. World and local position count as the same
// kind, while position and scale do not.
struct ConflictCase {
  const char* label;
  // Selects scaleTo when true and moveTo when false; secondScale works the same way.
  bool firstScale;
  TweenAxis first;
  bool secondScale;
  TweenAxis second;
  bool secondLocal;
  // Whether the start of the second tween ends the first. The second must be running in either
  // case.
  bool firstStopped;
};

const ConflictCase kConflicts[] = {
    {"same axis", false, TweenAxis::X, false, TweenAxis::X, false, true},
    {"all over one axis", false, TweenAxis::Y, false, TweenAxis::All, false, true},
    {"one axis over all", false, TweenAxis::All, false, TweenAxis::Z, false, true},
    {"local over world", false, TweenAxis::X, false, TweenAxis::X, true, true},
    {"other axis", false, TweenAxis::X, false, TweenAxis::Y, false, false},
    {"scale over position", false, TweenAxis::X, true, TweenAxis::X, false, false},
    {"scale over scale", true, TweenAxis::All, true, TweenAxis::Y, false, true},
};

TEST_F(TweenTest, WhichTweensConflict) {
  for (const auto& c : kConflicts) {
    SCOPED_TRACE(c.label);
    sy::GameObject* o = make("o");
    auto req = [&](bool scale, TweenAxis axis, bool local) {
      // One second is far longer than the two frames run below, so a first tween that is no longer
      // active was stopped and did not simply finish.
      sy::TweenArgs a{.axis = axis, .value = 3.0f, .local = local, .time = 1.0f};
      return scale ? Tween::scaleTo(o, a) : Tween::moveTo(o, a);
    };
    Tween::Id first = req(c.firstScale, c.first, false);
    frames(1);
    Tween::Id second = req(c.secondScale, c.second, c.secondLocal);
    frames(1);
    EXPECT_EQ(Tween::isActive(first), !c.firstStopped);
    EXPECT_TRUE(Tween::isActive(second));
    Tween::stopAll(o);
    EXPECT_EQ(Tween::count(o), 0u);
    sy::Engine::get().destroyImmediate(o);
  }
}

TEST_F(TweenTest, TweensOfOtherAxesRunSideBySide) {
  sy::GameObject* o = make("o", {1, 2, 3});
  Tween::moveTo(o, {.axis = TweenAxis::X, .value = -4.0f, .time = 0.5f, .ease = "easeOutElastic"});
  Tween::moveTo(o, {.axis = TweenAxis::Z, .value = 9.0f, .time = 1.0f, .ease = "spring"});
  // X finishes at 0.5 s while Z runs on to 1.0 s. A tween that wrote back a whole stored vector
  // would undo the other's axis, so each may write just its own, and y stays at 2.
  frames(10);
  EXPECT_EQ(o->transform().position(), Vec3(-4.0f, 2.0f, 9.0f));
}

TEST_F(TweenTest, OtherObjectsAreNotAffected) {
  sy::GameObject* a = make("a");
  sy::GameObject* b = make("b");
  // No axis is named, and a vector value drives all three.
  Tween::Id ta = Tween::moveTo(a, {.value = Vec3{1, 1, 1}, .time = 1.0f});
  Tween::Id tb = Tween::moveTo(b, {.value = Vec3{2, 2, 2}, .time = 1.0f});
  frames(10);
  EXPECT_FALSE(Tween::isActive(ta));
  EXPECT_FALSE(Tween::isActive(tb));
  EXPECT_EQ(a->transform().position(), Vec3(1, 1, 1));
  EXPECT_EQ(b->transform().position(), Vec3(2, 2, 2));
}

// ------------------------------------------------------------- from tweens

TEST_F(TweenTest, MoveFromSetsTheStartAndReturns) {
  sy::GameObject* o = make("o", {4, 1, 0});
  // The given value is where the motion begins. Its target is the position the object holds when
  // the delay ends, here x = 4.
  Tween::moveFrom(o, {.axis = TweenAxis::X, .value = -3.0f, .time = 1.0f, .delay = 0.3f, .ease = "linear"});
  frames(2);
  EXPECT_EQ(o->transform().position().x, 4.0f);  // nothing happens during the delay
  frames(1);
  EXPECT_NEAR(o->transform().position().x, -3.0f, 1e-4f);
  frames(5);
  // -3 + (4 - -3) * 0.5 = 0.5.
  EXPECT_NEAR(o->transform().position().x, 0.5f, 1e-4f);
  frames(5);
  EXPECT_EQ(o->transform().position(), Vec3(4, 1, 0));
}

TEST_F(TweenTest, ScaleFromANumberScalesAllAxes) {
  sy::GameObject* o = make("o");
  o->transform().setLocalScale({2, 3, 4});
  // The single number 0 becomes the start on x, y and z, while each axis returns to its own scale.
  // After one of four frames the curve stands at 1 - 0.75^5, about 0.76, so x is near 1.5 of 2.
  Tween::scaleFrom(o, {.value = 0.0f, .time = 0.4f, .ease = "easeOutQuint"});
  frames(1);
  Vec3 s = o->transform().localScale();
  EXPECT_LT(s.x, 2.0f);
  EXPECT_LT(s.y, 3.0f);
  EXPECT_LT(s.z, 4.0f);
  frames(3);
  EXPECT_EQ(o->transform().localScale(), Vec3(2, 3, 4));
}

TEST_F(TweenTest, LocalAndWorldPositionsUnderAParent) {
  sy::GameObject* parent = make("parent", {10, 0, 0});
  sy::GameObject* child = sy::Engine::get().createObject("child", parent);
  Tween::moveTo(child, {.axis = TweenAxis::X, .value = 1.0f, .local = true, .time = 0.3f});
  frames(3);
  EXPECT_EQ(child->transform().localPosition().x, 1.0f);
  // The parent sits at x = 10, so local 1 is world 11.
  EXPECT_EQ(child->transform().position().x, 11.0f);
  Tween::moveTo(child, {.value = Vec3{3, 4, 5}, .time = 0.3f});
  frames(3);
  EXPECT_EQ(child->transform().position(), Vec3(3, 4, 5));
  // The target was given in world space, so the local x has to become 3 - 10 = -7.
  EXPECT_EQ(child->transform().localPosition(), Vec3(-7, 4, 5));
}

// -------------------------------------------------------------------- alpha

TEST_F(TweenTest, FadeReachesTheObjectAndAllItsDescendants) {
  sy::GameObject* root = make("root");
  sy::GameObject* child = sy::Engine::get().createObject("child", root);
  sy::GameObject* hidden = sy::Engine::get().createObject("hidden", child);
  // An inactive descendant must fade like the others, or it would show at its old opacity once
  // activated.
  hidden->setActive(false);
  sy::GameObject* other = make("other");
  auto* pr = root->addComponent<TweenFadeProbe>();
  auto* pc = child->addComponent<TweenFadeProbe>();
  auto* ph = hidden->addComponent<TweenFadeProbe>();
  auto* po = other->addComponent<TweenFadeProbe>();
  pc->a = 0.5f;
  Tween::fadeTo(root, {.value = 0.0f, .time = 1.0f, .ease = "linear"});
  frames(5);
  // Each from its own alpha.
  EXPECT_NEAR(pr->a, 0.5f, 1e-4f);
  // The child began at 0.5, so halfway to 0 it stands at 0.25, while the two that began at 1 stand
  // at 0.5.
  EXPECT_NEAR(pc->a, 0.25f, 1e-4f);
  EXPECT_NEAR(ph->a, 0.5f, 1e-4f);
  frames(5);
  EXPECT_EQ(pr->a, 0.0f);
  EXPECT_EQ(pc->a, 0.0f);
  EXPECT_EQ(ph->a, 0.0f);
  // Not a descendant of root, so the fade must leave it alone.
  EXPECT_EQ(po->a, 1.0f);
}

TEST_F(TweenTest, FadeFromReturnsEachCarrierToItsOwnAlpha) {
  sy::GameObject* root = make("root");
  sy::GameObject* child = sy::Engine::get().createObject("child", root);
  auto* pr = root->addComponent<TweenFadeProbe>();
  auto* pc = child->addComponent<TweenFadeProbe>();
  pr->a = 0.8f;
  pc->a = 0.3f;
  Tween::fadeFrom(root, {.value = 0.0f, .time = 0.5f, .ease = "easeInQuad"});
  // One fifth of the time gives 0.2^2 = 0.04 of the way up from 0, so root is near 0.03 here, far
  // below its own 0.8.
  frames(1);
  EXPECT_LT(pr->a, 0.8f);
  EXPECT_LT(pc->a, 0.3f);
  frames(4);
  // Exact, because each carrier must get back the alpha it had before the fade and not a common or
  // rounded value.
  EXPECT_EQ(pr->a, 0.8f);
  EXPECT_EQ(pc->a, 0.3f);
}

TEST_F(TweenTest, FadeOfACarrierDestroyedMidwayGoesOnForTheRest) {
  sy::GameObject* root = make("root");
  sy::GameObject* child = sy::Engine::get().createObject("child", root);
  auto* pr = root->addComponent<TweenFadeProbe>();
  child->addComponent<TweenFadeProbe>();
  Tween::fadeTo(root, {.value = 0.2f, .time = 1.0f});
  frames(3);
  // The fade has already collected the child's carrier by now. It must skip that carrier once it
  // is gone and still bring root to the end value.
  sy::Engine::get().destroy(child);
  frames(10);
  EXPECT_EQ(pr->a, 0.2f);
}

// --------------------------------------------------------------- completion

TEST_F(TweenTest, CompletionCallbackThenMessage) {
  sy::GameObject* o = make("o");
  sy::GameObject* listener = make("listener");
  auto* self = o->addComponent<TweenProbe>();
  auto* other = listener->addComponent<TweenProbe>();
  std::vector<std::string> order;
  // Recording the message count from inside the callback fixes the order: "callback:0" means that
  // Done had not yet been sent.
  Tween::moveTo(o, {.value = Vec3{1, 0, 0}, .time = 0.2f, .onComplete = [&] {
                      order.push_back("callback:" + std::to_string(self->done));
                    },
                    .oncomplete = "Done"});
  // The message goes to oncompleteTarget when one is given, and otherwise to the tweened object,
  // as in the request above.
  Tween::scaleTo(o, {.value = 2.0f, .time = 0.3f, .oncomplete = "Done", .oncompleteTarget = listener});
  // Nothing on this object carries an alpha and no operation has this name, yet the other two
  // tweens must complete as usual.
  Tween::fadeTo(o, {.value = 0.0f, .time = 0.1f, .oncomplete = "NoSuchOperation"});
  frames(2);
  EXPECT_EQ(order, std::vector<std::string>{"callback:0"});
  EXPECT_EQ(self->done, 1);
  EXPECT_EQ(other->done, 0);
  frames(1);
  EXPECT_EQ(self->done, 1);
  EXPECT_EQ(other->done, 1);
  // Further frames must not deliver any completion a second time.
  frames(5);
  EXPECT_EQ(self->done, 1);
  EXPECT_EQ(other->done, 1);
}

TEST_F(TweenTest, CallbackMayChainTheNextTween) {
  sy::GameObject* o = make("o");
  int legs = 0;
  // The lambda refers to itself, legs and o by reference, so all of them have to outlive the last
  // leg. The frames below run every leg to its end before the test returns.
  std::function<void()> next = [&] {
    ++legs;
    if (legs < 3)
      Tween::moveTo(o, {.axis = TweenAxis::X, .value = static_cast<float>(legs + 1), .time = 0.2f, .onComplete = next});
  };
  Tween::moveTo(o, {.axis = TweenAxis::X, .value = 1.0f, .time = 0.2f, .onComplete = next});
  frames(2);
  EXPECT_EQ(legs, 1);
  EXPECT_EQ(o->transform().position().x, 1.0f);
  // Each leg takes two frames, because a tween requested in a callback takes its first step on the
  // next frame. Legs end at 0.2, 0.4 and 0.6 s, and the third call requests nothing more.
  frames(4);
  EXPECT_EQ(legs, 3);
  EXPECT_EQ(o->transform().position().x, 3.0f);
  EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenTest, CallbackMayStopEverything) {
  sy::GameObject* a = make("a");
  sy::GameObject* b = make("b");
  // Clears the service from inside its own pass over the tweens, so that pass must cope with its
  // list emptying under it. The second object stays wherever it had got to.
  Tween::moveTo(a, {.value = Vec3{1, 1, 1}, .time = 0.1f, .onComplete = [] { Tween::clear(); }});
  Tween::moveTo(b, {.value = Vec3{5, 5, 5}, .time = 1.0f});
  frames(3);
  EXPECT_EQ(Tween::count(), 0u);
  EXPECT_EQ(a->transform().position(), Vec3(1, 1, 1));
  EXPECT_LT(b->transform().position().x, 5.0f);
}

// ------------------------------------------------------------------ warnings

TEST_F(TweenTest, UnknownEaseWarnsAndUsesTheDefault) {
  sy::GameObject* a = make("a");
  sy::GameObject* b = make("b");
  sy::GameObject* c = make("c");
  sy::log::Capture cap;
  Tween::moveTo(a, {.axis = TweenAxis::X, .value = 10.0f, .time = 1.0f, .ease = "easeOutBounce"});
  Tween::moveTo(b, {.axis = TweenAxis::X, .value = 10.0f, .time = 1.0f, .ease = "easeoutexpo"});
  // With no ease named, the default applies without a warning.
  Tween::moveTo(c, {.axis = TweenAxis::X, .value = 10.0f, .time = 1.0f});
  // The warning comes with the request, before any frame has run. The same count at the end shows
  // that it is not repeated per frame.
  ASSERT_EQ(cap.count(sy::log::Level::Warning), 1u);
  EXPECT_TRUE(cap.containsSubstring("easeOutBounce"));
  frames(3);
  EXPECT_EQ(a->transform().position().x, b->transform().position().x);
  EXPECT_EQ(c->transform().position().x, b->transform().position().x);
  // At 0.3 s this is 10 * (1 - 2^-3) = 8.75. The two exact matches above make easeOutExpo the
  // default curve.
  EXPECT_NEAR(b->transform().position().x, 10.0f * (1.0f - std::pow(2.0f, -3.0f)), 1e-4f);
  frames(7);
  EXPECT_EQ(a->transform().position().x, 10.0f);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 1u);
}

// --------------------------------------------------------------- destroyed

TEST_F(TweenTest, TweensOfDestroyedObjectsEndSilently) {
  sy::GameObject* o = make("o");
  sy::GameObject* keep = make("keep");
  auto* p = keep->addComponent<TweenProbe>();
  int calls = 0;
  Tween::moveTo(o, {.value = Vec3{9, 9, 9}, .time = 1.0f, .onComplete = [&] { ++calls; }, .oncomplete = "Done",
                    .oncompleteTarget = keep});
  Tween::fadeTo(o, {.value = 0.0f, .time = 1.0f, .onComplete = [&] { ++calls; }});
  frames(3);
  EXPECT_EQ(Tween::count(o), 2u);
  sy::Engine::get().destroy(o);
  // The count drops as soon as destroy() is called, without waiting for a frame.
  EXPECT_EQ(Tween::count(), 0u);
  frames(20);
  EXPECT_EQ(calls, 0);
  // The listener is still alive, so its silence comes from the tweened object being gone.
  EXPECT_EQ(p->done, 0);
  EXPECT_EQ(Tween::count(), 0u);
  // A null object is tolerated, and the returned id is 0.
  EXPECT_EQ(Tween::moveTo(nullptr, {}), 0u);
}

TEST_F(TweenTest, ObjectDestroyedDuringTheFrameIsNotMovedAgain) {
  sy::GameObject* o = make("o");
  auto* p = o->addComponent<TweenProbe>();
  Tween::moveTo(o, {.axis = TweenAxis::X, .value = 10.0f, .time = 1.0f, .ease = "linear"});
  frames(2);
  float x = o->transform().position().x;
  sy::Ref<sy::GameObject> ref(o);
  // update() runs before the tween phase, so the tween meets an object already marked for
  // destruction. Another step would move x from 2 to 3.
  p->onUpdate = [o] { sy::Engine::get().destroy(o); };
  // The object lives until the end of the frame but the tween leaves it be.
  bool sawUnmoved = false;
  // The check has to run inside the frame, because ref is already empty when frames(1) returns.
  sy::Engine::get().hooks().guiEnd = [&] {
    if (ref) sawUnmoved = ref->transform().position().x == x;
  };
  frames(1);
  EXPECT_TRUE(sawUnmoved);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(TweenTest, RunsWhileTheObjectIsInactive) {
  sy::GameObject* o = make("o");
  o->setActive(false);
  Tween::moveTo(o, {.axis = TweenAxis::X, .value = 2.0f, .time = 0.5f});
  // Tweens are driven by the engine's frame and not by the object's own update, so being inactive
  // does not hold them back.
  frames(5);
  EXPECT_EQ(o->transform().position().x, 2.0f);
}

TEST_F(TweenTest, InstallAfterResetDropsOldTweens) {
  sy::GameObject* o = make("o");
  Tween::moveTo(o, {.value = 1.0f});
  EXPECT_EQ(Tween::count(), 1u);
  sy::Engine::get().reset();
  EXPECT_EQ(Tween::count(), 0u);  // its object is gone
  Tween::install();
  sy::GameObject* n = make("n");
  // A request installs the service when the hook is empty.
  sy::Engine::get().hooks().tweens = nullptr;
  Tween::moveTo(n, {.axis = TweenAxis::Y, .value = 4.0f, .time = 0.2f});
  // Without a filled hook no frame would advance the tween, so reaching 4 shows that the request
  // put the service back.
  frames(2);
  EXPECT_EQ(n->transform().position().y, 4.0f);
}

}  // namespace
