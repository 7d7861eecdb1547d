// The truck's touch input (multitouchdemo): button sizing from the screen
// width, touches, the mouse and arrow keys combining into four flags.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ScreenImage.h"
#include "vehicles/multitouchdemo.h"

namespace {

// Fixture with four on-screen buttons wired to one multitouchdemo. A test queues input events,
// runs frame() so the component can read them, and compares flags() with the expected set. The
// flags are static members of multitouchdemo, so they belong to no single component.
class TruckTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::Input::reset();
    sy::Screen::setSize(1280, 720);
    // Static flags outlive the component that set them, so they are cleared by hand; otherwise one
    // test's presses would show up in the next.
    multitouchdemo::accelG = multitouchdemo::deAccelG = multitouchdemo::Left = multitouchdemo::Right = false;
    drive = image("btnDrive", 0.9f, 0.1f);
    reverse = image("btnReverse", 0.75f, 0.1f);
    left = image("btnTiltBack", 0.05f, 0.1f);
    right = image("btnTiltForward", 0.2f, 0.1f);
    input = sy::Engine::get().createObject("TouchControls")->addComponent<multitouchdemo>();
    // The buttons have to be assigned before the first frame, because that frame sizes them.
    input->buttonDrive = drive;
    input->buttonDriveBackwards = reverse;
    input->buttonTurnLeft = left;
    input->buttonTurnRight = right;
  }
  void TearDown() override {
    sy::Input::reset();
    sy::Engine::get().reset();
  }
  static sy::ScreenImage* image(const char* name, float x, float y) {
    sy::GameObject* o = sy::Engine::get().createObject(name);
    o->transform().setPosition({x, y, 1});
    o->transform().setLocalScale({0, 0, 1});
    return o->addComponent<sy::ScreenImage>();
  }
  static void frame() { sy::Engine::get().runFrame(1.0f / 60.0f); }
  // Reads the rectangle at the time of the call, so a frame must already have sized the button,
  // and a centre taken before a resize is out of date afterwards.
  static sy::Vec2 centre(sy::ScreenImage* i) { return i->screenRect().center(); }
  // An ending touch needs no position: the id ties it to the touch that began.
  static void touch(sy::InputEvent::Type type, int id, sy::Vec2 p = {}) {
    sy::InputEvent e;
    e.type = type;
    e.id = id;
    e.position = p;
    sy::Input::queue(e);
  }
  static void key(sy::InputEvent::Type type, const char* name) {
    sy::InputEvent e;
    e.type = type;
    e.name = name;
    sy::Input::queue(e);
  }
  // Same order as in flags(): drive, brake, tilt left, tilt right. The defaulted comparison lets
  // one EXPECT_EQ check all four, so a flag that should have stayed off fails the test too.
  struct Flags {
    bool accel, brake, left, right;
    bool operator==(const Flags&) const = default;
  };
  static Flags flags() {
    return {multitouchdemo::accelG, multitouchdemo::deAccelG, multitouchdemo::Left, multitouchdemo::Right};
  }

  sy::ScreenImage *drive{}, *reverse{}, *left{}, *right{};
  multitouchdemo* input{};
};

}  // namespace

// The side is a twelfth of the width with the fraction dropped: 1280 / 12 = 106.67 gives 106, and
// 1000 / 12 = 83.3 gives 83. The tall 1000x2000 row shows that the height plays no part.
TEST_F(TruckTouch, FirstFrameSizesSquareButtonsFromTheWidth) {
  struct Case {
    int w, h;
    float side;
  } cases[] = {{1280, 720, 106}, {800, 480, 66}, {1920, 1080, 160}, {1000, 2000, 83}};
  for (const Case& c : cases) {
    // Builds new, unsized buttons for each row and refills the fixture's pointers. It also puts
    // the screen back to 1280x720, so the row's own size must be set after it.
    SetUp();
    sy::Screen::setSize(c.w, c.h);
    frame();
    for (sy::ScreenImage* i : {drive, reverse, left, right}) {
      EXPECT_EQ(i->pixelInset, sy::Rect(0, 0, c.side, c.side)) << c.w << "x" << c.h;
    }
  }
}

TEST_F(TruckTouch, EachButtonSetsItsFlagAndTouchesCombine) {
  frame();  // sizes the buttons
  EXPECT_EQ(flags(), (Flags{false, false, false, false}));
  touch(sy::InputEvent::Type::TouchBegin, 1, centre(drive));
  frame();
  EXPECT_EQ(flags(), (Flags{true, false, false, false}));
  // Touch 1 is still down here, so drive stays on while the second finger adds the tilt.
  touch(sy::InputEvent::Type::TouchBegin, 2, centre(left));
  frame();
  EXPECT_EQ(flags(), (Flags{true, false, true, false}));
  touch(sy::InputEvent::Type::TouchEnd, 1);
  // The flag is checked two frames after the finger lifts, so the test does not settle whether it
  // drops in the first or the second.
  frame();
  frame();
  EXPECT_EQ(flags(), (Flags{false, false, true, false}));
  touch(sy::InputEvent::Type::TouchEnd, 2);
  frame();
  frame();
  EXPECT_EQ(flags(), (Flags{false, false, false, false}));
}

TEST_F(TruckTouch, MovementControlHitsByScreenRectangle) {
  frame();
  struct Case {
    sy::Vec2 p;
    Flags f;
  } cases[] = {
      {centre(reverse), {false, true, false, false}},
      {centre(right), {false, false, false, true}},
      // left and bottom edges are inside, right and top edges outside
      {{drive->screenRect().x, drive->screenRect().y}, {true, false, false, false}},
      {{drive->screenRect().xMax(), drive->screenRect().y}, {false, false, false, false}},
      {{drive->screenRect().x, drive->screenRect().yMax()}, {false, false, false, false}},
      {{640, 600}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    // MovementControl is called directly, with no frame in between, so the flags of the previous
    // row have to be cleared here.
    multitouchdemo::accelG = multitouchdemo::deAccelG = multitouchdemo::Left = multitouchdemo::Right = false;
    input->MovementControl(c.p);
    EXPECT_EQ(flags(), c.f) << c.p.x << "," << c.p.y;
  }
}

TEST_F(TruckTouch, MouseAndArrowKeys) {
  frame();
  sy::InputEvent down;
  down.type = sy::InputEvent::Type::PointerDown;
  down.id = 0;
  down.position = centre(reverse);
  sy::Input::queue(down);
  key(sy::InputEvent::Type::KeyDown, "right");
  frame();
  EXPECT_EQ(flags(), (Flags{false, true, false, true}));
  // Copying the press keeps its id and position; only the type differs.
  sy::InputEvent up = down;
  up.type = sy::InputEvent::Type::PointerUp;
  sy::Input::queue(up);
  // Releases and presses queued together all take effect in the one frame that follows, so right
  // and reverse go off as up and left come on.
  key(sy::InputEvent::Type::KeyUp, "right");
  key(sy::InputEvent::Type::KeyDown, "up");
  key(sy::InputEvent::Type::KeyDown, "left");
  frame();
  EXPECT_EQ(flags(), (Flags{true, false, true, false}));
  key(sy::InputEvent::Type::KeyUp, "up");
  key(sy::InputEvent::Type::KeyUp, "left");
  key(sy::InputEvent::Type::KeyDown, "down");
  frame();
  EXPECT_EQ(flags(), (Flags{false, true, false, false}));
  EXPECT_TRUE(sy::Input::multiTouchEnabled());
}

TEST_F(TruckTouch, SecondKeysAndTheGamepad) {
  // Bindings are static as well, so the rows start from the defaults whatever was rebound earlier.
  multitouchdemo::resetBindings();
  frame();
  struct Case {
    const char* what;
    std::vector<const char*> keys;
    std::vector<std::pair<const char*, float>> axes;
    Flags f;
  } cases[] = {
      {"W", {"w"}, {}, {true, false, false, false}},
      {"S and A", {"s", "a"}, {}, {false, true, true, false}},
      {"D", {"d"}, {}, {false, false, false, true}},
      {"right trigger", {}, {{"Right Trigger", 1.0f}}, {true, false, false, false}},
      {"a light touch of the trigger", {}, {{"Right Trigger", 0.2f}}, {false, false, false, false}},
      {"left trigger and stick left", {}, {{"Left Trigger", 0.8f}, {"Left Stick X", -0.9f}}, {false, true, true, false}},
      {"stick right", {}, {{"Left Stick X", 0.6f}}, {false, false, false, true}},
      {"stick nudged", {}, {{"Left Stick X", 0.4f}}, {false, false, false, false}},
      {"pad A", {"gamepad a"}, {}, {true, false, false, false}},
      {"pad B and pad left", {"gamepad b", "gamepad dpad left"}, {}, {false, true, true, false}},
      {"pad right", {"gamepad dpad right"}, {}, {false, false, false, true}},
      {"a button of no action", {"gamepad y"}, {}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* k : c.keys) key(sy::InputEvent::Type::KeyDown, k);
    // The axis rows bracket the thresholds: a trigger counts at 0.8 but not at 0.2, the stick at
    // 0.6 but not at 0.4. The sign of the stick picks the side.
    for (auto [name, v] : c.axes) {
      sy::InputEvent e;
      e.type = sy::InputEvent::Type::Axis;
      e.name = name;
      e.value = v;
      sy::Input::queue(e);
    }
    frame();
    EXPECT_EQ(flags(), c.f);
    // Drops the keys and axes still held, and the extra frame lets the flags follow, so no row
    // inherits the input of the one before.
    sy::Input::reset();
    frame();
  }
}

TEST_F(TruckTouch, RebindingAnActionsSecondKey) {
  multitouchdemo::resetBindings();
  using A = multitouchdemo::Action;
  // The rows build on each other and their order matters: brake is refused "k" only because drive
  // took it one row earlier.
  struct Case {
    A action;
    const char* key;
    bool taken;
  } cases[] = {
      {A::Drive, "i", true},
      {A::Drive, "k", true},          // changed again
      {A::Brake, "k", false},         // drive has it
      {A::TiltBack, "up", false},     // an arrow always drives
      {A::Pause, "escape", false},    // and Escape always pauses
      {A::Brake, "gamepad a", false},  // the pad's A drives
      {A::TiltBack, "", false},
      {A::TiltBack, "Q", false},      // key names are lower-case
      {A::TiltBack, "page up", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // rebind returns whether the key was accepted. A refusal leaves the old key in place, which is
    // why pause still lists P further down.
    EXPECT_EQ(multitouchdemo::rebind(c.action, c.key), c.taken);
  }
  frame();
  key(sy::InputEvent::Type::KeyDown, "k");
  key(sy::InputEvent::Type::KeyDown, "w");
  frame();
  EXPECT_EQ(flags(), (Flags{true, false, false, false})) << "k drives now, w does nothing";
  key(sy::InputEvent::Type::KeyUp, "k");
  key(sy::InputEvent::Type::KeyDown, "up");
  frame();
  EXPECT_TRUE(multitouchdemo::accelG) << "the arrow still drives";
  auto lines = multitouchdemo::bindingLines();
  // Stops the test here if the list is too short, since the lines below index up to 4.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Drive: Up / K");
  EXPECT_EQ(lines[2], "Tilt back: Left / Page up");
  EXPECT_EQ(lines[4], "Pause: Escape / P");
  // Restores the defaults for whatever runs next, and the following line checks that W is back.
  multitouchdemo::resetBindings();
  EXPECT_EQ(multitouchdemo::bindingLines()[0], "Drive: Up / W");
}

TEST_F(TruckTouch, AResizeLaysTheButtonsOutAgain) {
  frame();
  EXPECT_EQ(drive->pixelInset, sy::Rect(0, 0, 106, 106));
  // Only the screen changes here; the component and its buttons stay, so the next frame has to
  // notice the new width itself: 800 / 12 gives 66.
  sy::Screen::setSize(800, 480);
  frame();
  for (sy::ScreenImage* i : {drive, reverse, left, right}) EXPECT_EQ(i->pixelInset, sy::Rect(0, 0, 66, 66));
  // The new, smaller buttons do not overlap and still take their touches.
  EXPECT_LE(reverse->screenRect().xMax(), drive->screenRect().x);
  touch(sy::InputEvent::Type::TouchBegin, 1, centre(drive));
  frame();
  EXPECT_EQ(flags(), (Flags{true, false, false, false}));
}
