// SDL events through the window into sy::Input, as a player's input arrives.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace {

using sy::Input;
using sy::Vec2;
using sy::Window;

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sy::Engine::get().reset();
    Input::reset();
    sy::WindowOptions o;
    o.width = 640;
    o.height = 480;
    o.hidden = true;
    o.vsync = false;
    std::string err;
    if (!Window::open(o, &err)) GTEST_SKIP() << "no GL context can be created here: " << err;
    // Whatever the window system queued on opening is not part of the test.
    pump();
  }
  void TearDown() override {
    Window::close();
    Input::reset();
  }
  // Events in, then one frame of sampling.
  bool pump() {
    bool open = Window::pumpEvents();
    Input::beginFrame(++frame_);
    return open;
  }
  static void key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
  }
  static void mouseButton(Uint8 b, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    SDL_PushEvent(&e);
  }
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  long frame_ = 0;
};

TEST_F(WindowInput, KeysArriveUnderThePlayersNames) {
  const std::pair<SDL_Keycode, const char*> table[] = {
      {SDLK_UP, "up"},           {SDLK_DOWN, "down"},          {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},
      {SDLK_SPACE, "space"},     {SDLK_ESCAPE, "escape"},      {SDLK_PAGEUP, "page up"}, {SDLK_PAGEDOWN, "page down"},
      {SDLK_a, "a"},             {SDLK_z, "z"},                {SDLK_0, "0"},           {SDLK_9, "9"},
      {SDLK_RETURN, "return"},   {SDLK_LSHIFT, "left shift"},  {SDLK_RCTRL, "right ctrl"}, {SDLK_F1, "f1"},
      {SDLK_F12, "f12"},         {SDLK_KP_1, "[1]"},           {SDLK_KP_0, "[0]"},      {SDLK_KP_ENTER, "enter"},
      {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"},
  };
  for (auto [k, name] : table) {
    key(k, true);
    pump();
    EXPECT_TRUE(Input::getKeyDown(name)) << name;
    EXPECT_TRUE(Input::getKey(name)) << name;
    pump();
    EXPECT_FALSE(Input::getKeyDown(name)) << name;
    EXPECT_TRUE(Input::getKey(name)) << name;
    key(k, false);
    pump();
    EXPECT_TRUE(Input::getKeyUp(name)) << name;
    EXPECT_FALSE(Input::getKey(name)) << name;
  }
}

TEST_F(WindowInput, ArrowsAndWasdDriveTheNamedAxes) {
  key(SDLK_RIGHT, true);
  key(SDLK_w, true);
  pump();
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
  key(SDLK_RIGHT, false);
  key(SDLK_a, true);
  pump();
  EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
}

TEST_F(WindowInput, KeyRepeatsDoNotPressAgain) {
  key(SDLK_SPACE, true);
  pump();
  key(SDLK_SPACE, false);
  pump();
  key(SDLK_SPACE, true, /*repeat=*/true);
  pump();
  EXPECT_FALSE(Input::getKeyDown("space"));
  EXPECT_FALSE(Input::getKey("space"));
}

TEST_F(WindowInput, LosingFocusReleasesHeldKeys) {
  key(SDLK_UP, true);
  pump();
  ASSERT_TRUE(Input::getKey("up"));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  pump();
  EXPECT_TRUE(Input::getKeyUp("up"));
  EXPECT_FALSE(Input::getKey("up"));
}

TEST_F(WindowInput, MouseButtonsAndPositionFromTheBottomLeft) {
  mouseButton(SDL_BUTTON_LEFT, true, 10, 20);
  pump();
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  // The centre of the pixel at column 10, row 20 from the top.
  EXPECT_EQ(Input::mousePosition(), Vec2(10.5f, 480 - 20 - 0.5f));
  mouseButton(SDL_BUTTON_LEFT, false, 10, 20);
  mouseButton(SDL_BUTTON_RIGHT, true, 0, 0);
  mouseButton(SDL_BUTTON_MIDDLE, true, 639, 479);
  pump();
  EXPECT_TRUE(Input::getMouseButtonUp(0));
  EXPECT_TRUE(Input::getMouseButtonDown(1));
  EXPECT_TRUE(Input::getMouseButtonDown(2));
  EXPECT_EQ(Input::mousePosition(), Vec2(639.5f, 0.5f));  // the bottom-right pixel

  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 479 - 50;  // the row whose centre is 50.5 from the bottom
  SDL_PushEvent(&m);
  pump();
  EXPECT_EQ(Input::mousePosition(), Vec2(100.5f, 50.5f));
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), (100 - 639) * 0.1f);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 50 * 0.1f);
  // The pixel a pointer is on lies inside a screen rectangle drawn over it
  // and inside the GUI rectangle (top-left origin) of the same pixels.
  sy::Rect bottomLeft{100, 50, 1, 1}, topLeft{100, 480 - 51, 1, 1};
  EXPECT_TRUE(bottomLeft.contains(Input::mousePosition()));
  Vec2 p = Input::mousePosition();
  EXPECT_TRUE(topLeft.contains({p.x, 480 - p.y}));

  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  SDL_PushEvent(&w);
  pump();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.2f);
}

TEST_F(WindowInput, MouseEventsMadeUpFromTouchesAreDropped) {
  // SDL also reports a finger as a mouse; the finger alone must count.
  mouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID);
  pump();
  EXPECT_FALSE(Input::getMouseButton(0));
}

TEST_F(WindowInput, FingersBecomeTouchesWithPhasesAndSmallIds) {
  finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
  pump();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).fingerId, 0);
  EXPECT_EQ(Input::getTouch(0).phase, sy::TouchPhase::Began);
  EXPECT_EQ(Input::getTouch(0).position, Vec2(160, 240));
  EXPECT_TRUE(Input::getMouseButtonDown(0));  // the first touch acts as the pointer

  finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
  finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
  pump();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).phase, sy::TouchPhase::Moved);
  EXPECT_EQ(Input::getTouch(0).position, Vec2(320, 240));
  EXPECT_EQ(Input::getTouch(1).fingerId, 1);
  EXPECT_EQ(Input::getTouch(1).phase, sy::TouchPhase::Began);

  finger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
  pump();
  EXPECT_EQ(Input::getTouch(0).phase, sy::TouchPhase::Ended);
  EXPECT_EQ(Input::getTouch(1).phase, sy::TouchPhase::Stationary);
  pump();
  ASSERT_EQ(Input::touchCount(), 1);
  // The freed id goes to the next finger down.
  finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
  pump();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(1).fingerId, 0);
}

TEST_F(WindowInput, JoystickButtonsAndStickAxes) {
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) GTEST_SKIP() << "no joystick subsystem";
  // The hidden test window never has focus, and SDL holds back joystick
  // events of unfocused windows unless told otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  pump();  // device added: the window opens it as joystick 1
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_TRUE(j);
  SDL_JoystickSetVirtualButton(j, 3, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 1, -32767);  // stick pushed up
  SDL_JoystickUpdate();
  pump();
  EXPECT_TRUE(Input::getKeyDown("joystick 1 button 3"));
  EXPECT_TRUE(Input::getKeyDown("joystick button 3"));
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.0f);
  // Inside the dead zone the keys decide again.
  SDL_JoystickSetVirtualAxis(j, 0, 3000);
  SDL_JoystickUpdate();
  pump();
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  // Unplugged while held: released, not stuck.
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_TRUE(Input::getKeyUp("joystick 1 button 3"));
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(WindowInput, F11TogglesFullscreenAndStillReachesTheGame) {
  ASSERT_FALSE(Window::fullscreen());
  key(SDLK_F11, true);
  pump();
  EXPECT_TRUE(Input::getKeyDown("f11"));
  EXPECT_TRUE(Window::fullscreen());
  key(SDLK_F11, false);
  key(SDLK_F11, true);
  pump();
  EXPECT_FALSE(Window::fullscreen());
  // The screen size still follows the drawable, whatever the mode gave.
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_EQ(sy::Screen::width(), w);
  EXPECT_EQ(sy::Screen::height(), h);
}

TEST_F(WindowInput, NoAccelerometerReadsZeroOnADesktop) {
  for (int i = 0; i < 3; ++i) pump();
  EXPECT_EQ(Input::acceleration(), sy::Vec3());
}

TEST_F(WindowInput, QuitEndsTheLoop) {
  EXPECT_TRUE(pump());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(pump());
}

TEST_F(WindowInput, EngineQuitRequestEndsTheLoopToo) {
  sy::Engine::get().requestQuit();
  EXPECT_FALSE(pump());
}

TEST(WindowClosed, CallsWithoutAWindowAreHarmless) {
  ASSERT_FALSE(Window::isOpen());
  EXPECT_FALSE(Window::pumpEvents());
  Window::present();
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  EXPECT_FALSE(Window::readPixels(px, w, h));
  Window::setSize(10, 10);
  Window::toggleFullscreen();
  EXPECT_FALSE(Window::fullscreen());
  EXPECT_EQ(Window::videoDriver(), "");
}

// A clock the test moves by hand; sleeping moves it to the wake-up time.
double gFakeNow = 0;
int gSleeps = 0;
sy::FrameClock::Source fakeTime() {
  gFakeNow = 100;
  gSleeps = 0;
  return {[] { return gFakeNow; },
          [](double until) {
            ++gSleeps;
            if (until > gFakeNow) gFakeNow = until;
          }};
}

TEST(FrameClock, FirstTickIsOneFrameThenElapsedTimeClampedToTheMaximum) {
  sy::FrameClock clock(0.05, 0, fakeTime());
  EXPECT_FLOAT_EQ(clock.tick(), 1.0f / 60.0f);
  gFakeNow += 0.005;
  EXPECT_NEAR(clock.tick(), 0.005f, 1e-6f);
  gFakeNow += 0.08;
  EXPECT_FLOAT_EQ(clock.tick(), 0.05f);  // a stall is one capped step
  EXPECT_EQ(gSleeps, 0);
}

TEST(FrameClock, TargetRateSpacesTicks) {
  sy::FrameClock clock(0.1, 100.0, fakeTime());
  clock.tick();
  const double start = gFakeNow;
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(clock.tick(), 0.01f, 1e-6f);
  EXPECT_EQ(gSleeps, 5) << "each early tick waits for its slot";
  EXPECT_NEAR(gFakeNow - start, 0.05, 1e-9);
  // A slow frame is not slowed down further.
  gFakeNow += 0.03;
  EXPECT_NEAR(clock.tick(), 0.03f, 1e-6f);
  EXPECT_EQ(gSleeps, 5);
  EXPECT_NEAR(clock.medianFrameTime(), 0.01, 1e-9);
}

}  // namespace

// A gamepad SDL knows the layout of (a virtual one): its triggers and left
// stick arrive as the named axes, its buttons as named keys and joystick keys.
TEST_F(WindowInput, GamepadTriggersAndStickAreNamedAxes) {
  // The test's window is hidden, so it never has the focus pads report to.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  pump();  // the window takes the pad as joystick 1
  pump();
  struct Step {
    SDL_GameControllerAxis axis;
    Sint16 raw;
    const char* name;
    float want;
  } steps[] = {
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Right Trigger", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Left Trigger", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Left Stick X", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Left Stick Y", 1.0f},  // pushed up
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Left Stick X", 0.0f},     // inside the dead zone
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    SDL_JoystickSetVirtualAxis(pad, s.axis, s.raw);
    pump();
    pump();
    EXPECT_NEAR(Input::getAxis(s.name), s.want, 1e-4f);
  }
  // Let go of the right trigger: back to 0, not left at its last value.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  pump();
  pump();
  EXPECT_EQ(Input::getAxis("Right Trigger"), 0.0f);
  // With no key held, the stick is the vertical axis too.
  EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
  // Buttons by their place on the pad, and by number as any joystick's.
  struct Press {
    SDL_GameControllerButton button;
    const char* name;
  } presses[] = {{SDL_CONTROLLER_BUTTON_A, "gamepad a"},
                 {SDL_CONTROLLER_BUTTON_START, "gamepad start"},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "gamepad dpad left"}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    SDL_JoystickSetVirtualButton(pad, p.button, 1);
    pump();
    pump();
    EXPECT_TRUE(Input::getKey(p.name));
    EXPECT_TRUE(Input::getKey("joystick 1 button " + std::to_string(p.button)));
  }
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  pump();
  pump();
  EXPECT_FALSE(Input::getKey("gamepad dpad left"));
  EXPECT_TRUE(Input::getKey("gamepad start"));
  // Unplugged: nothing stays held or pushed.
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  pump();
  pump();
  EXPECT_FALSE(Input::getKey("joystick 1 button 0"));
  EXPECT_FALSE(Input::getKey("gamepad a"));
  EXPECT_FALSE(Input::getKey("gamepad start"));
  EXPECT_EQ(Input::getAxis("Right Trigger"), 0.0f);
  EXPECT_EQ(Input::getAxis("Left Stick Y"), 0.0f);
}
