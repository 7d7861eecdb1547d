#pragma once
// The windowed runtime: one SDL window with a GL context, its events turned
// into sy::Input events, the screen size kept equal to the drawable size,
// screenshots, and a steady frame clock. Headless runs never touch this file's
// functions, so no video, GL or audio is initialised there.
//
// The loop of a windowed run:
//
//   sy::Window::open({.width = 1280, .height = 720});   // also Render::init + install
//   sy::FrameClock clock;
//   while (sy::Window::pumpEvents()) {                  // false once the window is closed
//     engine.runFrame(clock.tick());                    // draw hook + GUI pass happen inside
//     sy::Window::present();                            // GUI overlay, screenshots, swap
//   }
//   sy::Window::close();
//
// Events: keys by their player-readable names ("up", "space", "page up",
// "a", "1", "escape", "left shift", "f1", "[1]" for the keypad, "enter" for
// the keypad's enter, "return"); key repeats are dropped. Mouse buttons
// 0 left, 1 right, 2 middle, positions in drawable pixels from the
// bottom-left corner at the pixel's centre (column + 0.5, H - row - 0.5), so
// screen-image rectangles and GUI rectangles (y' = H - y) both take exactly
// the pixels they draw. Touches with ids from 0 in the order fingers land,
// at (x·W, (1 − y)·H) of SDL's normalised finger position. Joystick buttons as "joystick N button B" (N from 1 in the
// order devices appear) and "joystick button B", a known pad's also by name
// ("gamepad start", see window/Gamepad.h); the first pad's left stick and
// triggers as the axes "Left Stick X/Y" and "Left/Right Trigger" (see
// window/Gamepad.h), the stick also feeding "Horizontal" and "Vertical" when no
// key does. Pads report only while the window has the focus. An accelerometer
// feeds acceleration in g where the device has one (zero on desktops).
// F11 and Alt+Return toggle fullscreen (the keys still reach the game).
//
// The screen size the game reads (sy::Screen) follows every resize before
// the next frame runs. Everything is drawn into an off-screen target of that
// size and copied to the window on present, so screenshots are exact even
// where the window system cannot resize the surface (SDL's offscreen driver).

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sy {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Stuntyard";
  bool fullscreen = false;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // tests and benchmarks
  // Ask for GLES 3.0 first (the phone path, and tests of the GLSL subset).
  bool preferGles = false;
};

// The immediate-mode GUI (Gui.h) is wired in by open(): Gui::install with
// its renderer, texture names resolved through Render::textureId, its draw
// data drawn in present(), Gui::shutdown in close(). These slots are for
// anything else that must hook into the window; each may stay empty.
struct WindowHooks {
  // The GL context is current and the renderer is up.
  std::function<void()> contextReady;
  // Each raw SDL_Event (as const void*), before the window translates it.
  std::function<void(const void* sdlEvent)> event;
  // In present(), after the GUI is drawn and before screenshots and the
  // swap: more drawing into the bound framebuffer at the screen size.
  std::function<void()> renderOverlay;
  // The GL context is about to go.
  std::function<void()> contextLost;
};

class Window {
 public:
  // Opens the window, creates a GL 3.3 core context (GLES 3.0 where desktop
  // GL is missing), starts the renderer and installs its draw hook, sets the
  // screen size. False with `error` when there is no display or no GL; then
  // nothing stays initialised.
  static bool open(const WindowOptions& options, std::string* error = nullptr);
  static bool isOpen();
  static void close();

  // Delivers pending events. False when the window was asked to close (the
  // engine's quit request also ends the loop).
  static bool pumpEvents();
  // Overlay hook, due screenshots, copy to the window, swap.
  static void present();

  // Writes a PNG of the frame at the next present (the scripted
  // "screenshot FILE" command). Several may be pending.
  static void requestScreenshot(const std::string& path);
  // Writes a PNG at the present that follows the engine's frame `frame`
  // (the --screenshot-at option; frames count from 1).
  static void scheduleScreenshot(long frame, const std::string& path);
  // Reads the last presented frame now (RGBA, top row first); false without a window.
  static bool readPixels(std::vector<unsigned char>& rgba, int& width, int& height);

  // Blocks until the GL has finished everything queued (benchmarks: a
  // software renderer does the drawing only then).
  static void waitForGpu();

  static void setFullscreen(bool on);
  static bool fullscreen();
  static void toggleFullscreen() { setFullscreen(!fullscreen()); }
  static void setVsync(bool on);
  // Resizes the window (and the screen size after the next pumpEvents).
  static void setSize(int width, int height);
  static bool isGles();
  // "offscreen", "x11", "wayland" ... ("" when closed).
  static std::string videoDriver();
  // Renderer and version strings of the GL context.
  static std::string glDescription();

  static WindowHooks& hooks();
};

// Frame time for windowed runs: the real time since the last tick, clamped
// to [0, maxStep] so a stall (a breakpoint, a window drag) does not send the
// game a huge step. With `targetFps` > 0 and no vsync doing it, tick() also
// sleeps to keep frames that far apart.
class FrameClock {
 public:
  // Where time comes from: seconds on a monotonic clock, and a wait until
  // such a time. Tests give their own, so no test waits on a real clock.
  struct Source {
    double (*now)();
    void (*sleepUntil)(double seconds);
  };
  static Source realTime();
  explicit FrameClock(double maxStep = 0.1, double targetFps = 0, Source source = realTime())
      : maxStep_(maxStep), target_(targetFps), source_(source) {}
  // Seconds since the previous tick (the first tick returns 1/60).
  float tick();
  void setTargetFps(double fps) { target_ = fps; }
  // Median frame time of the last 120 ticks, seconds.
  double medianFrameTime() const;

 private:
  double maxStep_, target_;
  Source source_;
  bool started_ = false;
  double last_ = 0;
  double history_[120] = {};
  int count_ = 0, next_ = 0;
};

}  // namespace sy
