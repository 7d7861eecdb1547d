/*
 * Checks how queued input events become the key, pointer, touch and axis state that game code
 * reads during a frame. Tests queue events, start a frame with beginFrame, and then query the
 * state, so the order of events before each frame matters as much as their content. Input is
 * static and shared by all tests, which is why they reset it around their work. One test goes
 * through the engine's own frame loop with an input source, and the last ones cover gamepad axes
 * and the conversion of raw pad values.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/window/Gamepad.h"

namespace {

using sy::Input;
using sy::InputEvent;
using sy::TouchPhase;
using Type = InputEvent::Type;

// Resetting on both sides keeps held keys, touches and axis values from leaking between tests,
// even when one stops early at a failed assertion.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::reset(); }
  void TearDown() override { Input::reset(); }
  // Samples everything queued so far as one frame. The number keeps rising through a test, even
  // across a reset() in its middle.
  void next() { Input::beginFrame(++frame_); }
  // Like pointer() and touch(), this just queues; a query shows the change after next().
  static void key(Type t, const std::string& name) {
    InputEvent e;
    e.type = t;
    e.name = name;
    Input::queue(e);
  }
  static void pointer(Type t, int button, sy::Vec2 pos) {
    InputEvent e;
    e.type = t;
    e.id = button;
    e.position = pos;
    Input::queue(e);
  }
  static void touch(Type t, int id, sy::Vec2 pos = {}) {
    InputEvent e;
    e.type = t;
    e.id = id;
    e.position = pos;
    Input::queue(e);
  }
  // Packs three queries into one string in the order down, held, up: "DH-" is a fresh press, "-H-"
  // a key still held, and "D-U" a press and release within one frame.
  static std::string keyState(const std::string& k) {
    return std::string(Input::getKeyDown(k) ? "D" : "-") + (Input::getKey(k) ? "H" : "-") +
           (Input::getKeyUp(k) ? "U" : "-");
  }
  static std::string buttonState(int b) {
    return std::string(Input::getMouseButtonDown(b) ? "D" : "-") + (Input::getMouseButton(b) ? "H" : "-") +
           (Input::getMouseButtonUp(b) ? "U" : "-");
  }
  long frame_ = 0;
};

// Each step: the events that arrive before a frame, then the state in that frame.
struct KeyStep {
  std::vector<Type> events;
  const char* state;  // down, held, up
};

TEST_F(InputTest, KeyDownHeldUpAcrossFrames) {
  // The steps share one key and build on each other. The last one starts with the key held by the
  // step before, so its release, press and release must still give "D-U".
  const KeyStep steps[] = {
      {{}, "---"},
      {{Type::KeyDown}, "DH-"},
      {{}, "-H-"},
      {{Type::KeyDown}, "-H-"},  // key repeat while held is not a new press
      {{Type::KeyUp}, "--U"},
      {{}, "---"},
      {{Type::KeyUp}, "---"},  // a release without a press
      {{Type::KeyDown, Type::KeyUp}, "D-U"},  // pressed and released between two frames: both seen
      {{}, "---"},
      {{Type::KeyUp, Type::KeyDown}, "DH-"},
      {{Type::KeyUp, Type::KeyDown, Type::KeyUp}, "D-U"},
  };
  int i = 0;
  for (const auto& s : steps) {
    // Names the step index in a failure, as all steps share the same expectation line.
    SCOPED_TRACE(i++);
    for (Type t : s.events) key(t, "page up");
    next();
    EXPECT_EQ(keyState("page up"), s.state);
  }
  EXPECT_EQ(keyState("never pressed"), "---");
}

TEST_F(InputTest, KeysAreIndependentAndAnyKey) {
  key(Type::KeyDown, "space");
  next();
  key(Type::KeyDown, "a");
  next();
  // "space" was pressed a frame earlier, so it is merely held; the new press of "a" alone makes
  // anyKeyDown() true.
  EXPECT_EQ(keyState("space"), "-H-");
  EXPECT_EQ(keyState("a"), "DH-");
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  key(Type::KeyUp, "space");
  key(Type::KeyUp, "a");
  next();
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, PointerButtons) {
  pointer(Type::PointerDown, 1, {10, 20});
  next();
  EXPECT_EQ(buttonState(1), "DH-");
  EXPECT_EQ(buttonState(0), "---");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(10, 20));
  // The move carries id 0 while button 1 is held: it must change the position and leave both
  // buttons alone.
  pointer(Type::PointerMove, 0, {15, 25});
  next();
  EXPECT_EQ(buttonState(1), "-H-");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(15, 25));
  pointer(Type::PointerUp, 1, {16, 26});
  next();
  EXPECT_EQ(buttonState(1), "--U");
  // Indexes outside the three buttons must read as not pressed, rather than fail.
  for (int b : {-1, 3, 99}) EXPECT_EQ(buttonState(b), "---");
  pointer(Type::PointerDown, 7, {1, 1});  // no such button: ignored
  next();
  for (int b = 0; b < 3; ++b) EXPECT_EQ(buttonState(b), "---");
}

TEST_F(InputTest, FirstTouchActsAsPointerButtonZero) {
  touch(Type::TouchBegin, 5, {100, 200});
  next();
  EXPECT_EQ(buttonState(0), "DH-");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(100, 200));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::getTouch(0).fingerId, 5);

  // A second finger neither presses again nor moves the pointer.
  touch(Type::TouchBegin, 6, {300, 50});
  next();
  EXPECT_EQ(buttonState(0), "-H-");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(100, 200));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);

  // Both fingers move, yet the pointer follows finger 5, which began first. Its delta is (110 -
  // 100, 190 - 200) = (10, -10), and the mouse axes report a tenth of that, 1 and -1.
  touch(Type::TouchMove, 5, {110, 190});
  touch(Type::TouchMove, 6, {310, 60});
  next();
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(110, 190));
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::getTouch(0).deltaPosition, sy::Vec2(10, -10));
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -1.0f);

  // Lifting the second finger must not release button 0, which belongs to the first.
  touch(Type::TouchEnd, 6);
  next();
  EXPECT_EQ(buttonState(0), "-H-");
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);
  next();
  EXPECT_EQ(Input::touchCount(), 1);  // ended touches go the frame after

  touch(Type::TouchEnd, 5);
  next();
  EXPECT_EQ(buttonState(0), "--U");
  next();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(buttonState(0), "---");

  // The next touch is the first touch again.
  touch(Type::TouchBegin, 9, {5, 5});
  next();
  EXPECT_EQ(buttonState(0), "DH-");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(5, 5));
  // A cancelled touch releases the button just as an ended one does; the phase alone tells them
  // apart.
  touch(Type::TouchCancel, 9);
  next();
  EXPECT_EQ(buttonState(0), "--U");
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

// Both events fall before one frame, so the touch is listed once, already Ended, while the button
// still reports its press and its release.
TEST_F(InputTest, TapWithinOneFrame) {
  touch(Type::TouchBegin, 1, {40, 40});
  touch(Type::TouchEnd, 1);
  next();
  EXPECT_EQ(buttonState(0), "D-U");
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  next();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SingleTouchModeIgnoresOtherFingers) {
  Input::setMultiTouchEnabled(false);
  touch(Type::TouchBegin, 1, {1, 1});
  touch(Type::TouchBegin, 2, {2, 2});
  next();
  EXPECT_EQ(Input::touchCount(), 1);
  // A new touch right after the old one ended in the same frame is kept.
  touch(Type::TouchEnd, 1);
  touch(Type::TouchBegin, 3, {3, 3});
  next();
  // The ended finger stays listed for this frame beside the new one, so the count is 2 even in
  // single touch mode. Button 0 is released by finger 1 and pressed again by finger 3, hence
  // "DHU".
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::getTouch(1).fingerId, 3);
  EXPECT_EQ(buttonState(0), "DHU");
  EXPECT_EQ(Input::mousePosition(), sy::Vec2(3, 3));
  // The test turns the mode back on itself rather than leaving that to reset().
  Input::setMultiTouchEnabled(true);
}

TEST_F(InputTest, AxesFromKeysPointerAndWheel) {
  struct Case {
    std::vector<std::string> held;
    float horizontal, vertical;
  };
  // Opposite directions cancel, even between an arrow and a letter ("up" with "s"), and two keys
  // for the same direction give 1, not 2.
  const Case cases[] = {
      {{}, 0, 0},
      {{"right"}, 1, 0},
      {{"left"}, -1, 0},
      {{"a"}, -1, 0},
      {{"left", "right"}, 0, 0},
      {{"right", "d"}, 1, 0},
      {{"up", "s"}, 0, 0},
      {{"w", "left"}, -1, 1},
      {{"down"}, 0, -1},
  };
  for (const auto& c : cases) {
    // Without this the keys of the previous case would still be held.
    Input::reset();
    for (const auto& k : c.held) key(Type::KeyDown, k);
    next();
    EXPECT_EQ(Input::getAxis("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::getAxis("Vertical"), c.vertical);
  }
  Input::reset();
  InputEvent w;
  w.type = Type::Wheel;
  // The wheel axis is a tenth of the queued value, 3 giving 0.3, and falls back to 0 in the next
  // frame.
  w.value = 3;
  Input::queue(w);
  next();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.3f);
  next();
  EXPECT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
  // The pointer starts at the origin after the reset, so moving to x = 20 gives 20 / 10 = 2 for
  // one frame.
  pointer(Type::PointerMove, 0, {20, 0});
  next();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
  next();
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::getAxis("No Such Axis"), 0.0f);

  // A scripted axis value wins over the keys until set back to 0.
  InputEvent a;
  a.type = Type::Axis;
  a.name = "Horizontal";
  a.value = -0.5f;
  Input::queue(a);
  key(Type::KeyDown, "right");
  next();
  EXPECT_EQ(Input::getAxis("Horizontal"), -0.5f);
  // Zero lifts the override. "right" has been held since the previous frame, so the axis returns
  // to 1.
  a.value = 0;
  Input::queue(a);
  next();
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
}

TEST_F(InputTest, Accelerometer) {
  EXPECT_EQ(Input::acceleration(), sy::Vec3());
  InputEvent e;
  e.type = Type::Accel;
  e.vector = {0.1f, -1, 0};
  Input::queue(e);
  EXPECT_EQ(Input::acceleration(), sy::Vec3());  // not before the frame samples it
  next();
  EXPECT_EQ(Input::acceleration(), sy::Vec3(0.1f, -1, 0));
}

// Records the frames it is asked to feed and presses "escape" in frame 2, with no release, so the
// key stays held afterwards.
class CountingSource : public sy::InputSource {
 public:
  std::vector<long> frames;
  void feed(long frame) override {
    frames.push_back(frame);
    if (frame == 2) {
      InputEvent e;
      e.type = Type::KeyDown;
      e.name = "escape";
      Input::queue(e);
    }
  }
};

TEST_F(InputTest, SourcesFeedEachFrameBeforeSampling) {
  sy::Engine::get().reset();
  CountingSource src;
  Input::addSource(&src);
  // If the second call registered it again, each frame number would appear twice in frames.
  Input::addSource(&src);  // once only
  bool downSeenInUpdate = false;
  // The hook serves as a probe inside the frame. It must see the press in frame 2 itself, which
  // proves that the source is fed and the input sampled before the hook runs.
  sy::Engine::get().hooks().pointerPick = [&] {
    if (sy::Time::frameCount() == 2) downSeenInUpdate = Input::getKeyDown("escape");
  };
  for (int i = 0; i < 3; ++i) sy::Engine::get().runFrame(0.1f);
  // The source is a local registered by address, so it has to be removed before it goes out of
  // scope. The fourth frame then shows that it is no longer fed.
  Input::removeSource(&src);
  sy::Engine::get().runFrame(0.1f);
  EXPECT_EQ(src.frames, (std::vector<long>{1, 2, 3}));
  EXPECT_TRUE(downSeenInUpdate);
  EXPECT_TRUE(Input::getKey("escape"));
  sy::Engine::get().reset();
}

}  // namespace

// Gamepad axes as a script (or a pad) sets them, and how the movement axes
// fall back to the stick.
TEST(InputGamepad, StickAndTriggersAndTheMovementAxes) {
  // These tests do not use the InputTest fixture, so this one resets the shared state and numbers
  // its frames itself.
  Input::reset();
  auto axis = [](const char* name, float v) {
    InputEvent e;
    e.type = InputEvent::Type::Axis;
    e.name = name;
    e.value = v;
    Input::queue(e);
  };
  auto keyEv = [](InputEvent::Type t, const char* name) {
    InputEvent e;
    e.type = t;
    e.name = name;
    Input::queue(e);
  };
  axis("Left Stick X", -0.7f);
  axis("Left Stick Y", 0.4f);
  // Both trigger values lie outside the range on purpose: 2 must be cut to 1 and -1 raised to 0.
  axis("Right Trigger", 2.0f);
  axis("Left Trigger", -1.0f);
  Input::beginFrame(1);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.7f);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.4f);
  EXPECT_FLOAT_EQ(Input::getAxis("Right Trigger"), 1.0f) << "triggers stay within 0..1";
  EXPECT_FLOAT_EQ(Input::getAxis("Left Trigger"), 0.0f);
  // A held key wins over the stick.
  keyEv(InputEvent::Type::KeyDown, "d");
  Input::beginFrame(2);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);
  keyEv(InputEvent::Type::KeyUp, "d");
  // The stick is centred in the same frame as the key release; otherwise Horizontal would fall
  // back to its -0.7.
  axis("Left Stick X", 0);
  Input::beginFrame(3);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
  Input::reset();
}

// A raw 6000 lies inside the stick's dead zone but outside the trigger's, which gives 6000 /
// 32767, about 0.18. Beyond the dead zone values are not rescaled: 16384 stays 16384 / 32767. For
// -32768 the stick stops at exactly -1, and triggers turn negative input into 0.
TEST(InputGamepad, RawValuesWithDeadZones) {
  struct Case {
    int raw;
    float stick, trigger;
  } cases[] = {
      {0, 0.0f, 0.0f},          {32767, 1.0f, 1.0f},         {-32768, -1.0f, 0.0f},
      {6000, 0.0f, 6000.0f / 32767.0f}, {-6000, 0.0f, 0.0f}, {1000, 0.0f, 0.0f},
      {16384, 16384.0f / 32767.0f, 16384.0f / 32767.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_FLOAT_EQ(sy::gamepad::stickValue(c.raw), c.stick);
    EXPECT_FLOAT_EQ(sy::gamepad::triggerValue(c.raw), c.trigger);
  }
}
