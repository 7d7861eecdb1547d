/*
 * Runs one SDL window with its GL context, turns SDL events into queued input, and shows finished
 * frames, while FrameClock separately measures and paces frame time. The window functions share a
 * single state object behind ws(); open() fills it and close() unwinds it. In a loop, pumpEvents()
 * drains SDL's queue through handleEvent() and then matches screen and frame target to the
 * drawable, the game draws into the bound target, and present() adds GUI and overlay, saves due
 * screenshots, copies and swaps. GL work needs the context current, so it has to happen between a
 * successful open() and close().
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/render/Gl.h"
#include "platform/window/Gamepad.h"
#include "platform/window/LibraryPin.h"

namespace sy {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO;
// Used as a mask in close(), so that what gets shut down is limited to these three.
constexpr Uint32 kOptionalSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Window, context and GL names are null or 0 while closed, and most functions test `window` to
// decide whether they may act. Hooks are not cleared by close(), so they still apply when a window
// is opened again.
struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Bits of the optional subsystems that really started; close() quits these and no others.
  Uint32 optional = 0;
  bool gles = false;
  bool fullscreen = false;
  bool vsync = false;
  bool quit = false;
  // The frame is drawn here and copied to the window on present, unless
  // the renderer draws it straight into the window's buffer (software GL):
  // then fbo is 0 and only the size is kept.
  GLuint fbo = 0, colour = 0, depth = 0;
  int fboW = 0, fboH = 0;
  // Paths wanted at the next present, whatever its frame number.
  std::vector<std::string> pendingShots;
  // Keyed by frame; a multimap, so several files can be asked for at the same frame.
  std::multimap<long, std::string> scheduledShots;
  // Names now down, kept so that releaseAllKeys() can make up the releases SDL will not send.
  std::set<std::string> heldKeys;
  // SDL's finger ids are arbitrary; this maps those touching now to small ids counted from 0.
  std::map<SDL_FingerID, int> fingers;
  std::vector<SDL_Sensor*> sensors;
  WindowHooks hooks;
  bool presented = false;  // since the window opened
};

WindowState& ws() {
  static WindowState s;
  return s;
}

// ---------------------------------------------------------------- keys

std::string keyName(SDL_Keycode k) {
  // SDL gives letters and digits consecutive codes, so the offset from the first one selects the
  // character. F1 to F12 and keypad 1 to 9 are consecutive too: SDLK_F5 is 4 past SDLK_F1 and
  // gives "f5". Keypad 0 comes after 9 in SDL's order, so it is handled in the switch.
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return "[" + std::to_string(1 + (k - SDLK_KP_1)) + "]";
  switch (k) {
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_RETURN: return "return";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_DELETE: return "delete";
    case SDLK_INSERT: return "insert";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "page up";
    case SDLK_PAGEDOWN: return "page down";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_LCTRL: return "left ctrl";
    case SDLK_RCTRL: return "right ctrl";
    case SDLK_LALT: return "left alt";
    case SDLK_RALT: return "right alt";
    case SDLK_LGUI: return "left cmd";
    case SDLK_RGUI: return "right cmd";
    case SDLK_CAPSLOCK: return "caps lock";
    case SDLK_KP_0: return "[0]";
    case SDLK_KP_PERIOD: return "[.]";
    case SDLK_KP_DIVIDE: return "[/]";
    case SDLK_KP_MULTIPLY: return "[*]";
    case SDLK_KP_MINUS: return "[-]";
    case SDLK_KP_PLUS: return "[+]";
    case SDLK_KP_ENTER: return "enter";
    case SDLK_KP_EQUALS: return "equals";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    case SDLK_SLASH: return "/";
    case SDLK_BACKSLASH: return "\\";
    case SDLK_SEMICOLON: return ";";
    case SDLK_QUOTE: return "'";
    case SDLK_LEFTBRACKET: return "[";
    case SDLK_RIGHTBRACKET: return "]";
    case SDLK_BACKQUOTE: return "`";
    case SDLK_PAUSE: return "pause";
    case SDLK_PRINTSCREEN: return "print";
    default: break;
  }
  // Anything else under SDL's own name, lower-case.
  std::string n = SDL_GetKeyName(k);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// Single path for key changes, so heldKeys and the queued events stay in step. A key SDL has no
// name for gives an empty string and is dropped here.
void key(const std::string& name, bool down) {
  WindowState& s = ws();
  if (name.empty()) return;
  if (down) {
    s.heldKeys.insert(name);
  } else {
    s.heldKeys.erase(name);
  }
  InputEvent e;
  e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  e.name = name;
  Input::queue(e);
}

// A key held while the window loses focus never sees its release.
void releaseAllKeys() {
  // Iterates over a copy: key() erases from heldKeys, which would invalidate the iterator of a
  // loop over the set itself.
  auto held = ws().heldKeys;
  for (const auto& k : held) key(k, false);
  gamepad::releaseAll();
}

// ---------------------------------------------------------------- pointer

// Window coordinates (top-left origin) to drawable pixels from the bottom-left.
// A pointer on pixel (column, row) reports that pixel's centre: then the
// bottom-left rectangles of screen images and the top-left ones of the GUI
// (y' = H - y) both contain exactly the pixels they draw.
Vec2 toScreen(float x, float y) {
  // On a high-density display the two sizes differ. With a 640 x 360 window and a 1280 x 720
  // drawable the scale is 2, so the pointer at (10, 5) becomes (20.5, 720 - 10 - 0.5) = (20.5,
  // 709.5). The max() calls keep a zero window size from dividing by zero.
  WindowState& s = ws();
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GL_GetDrawableSize(s.window, &dw, &dh);
  float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  return {std::floor(x * sx) + 0.5f, static_cast<float>(dh) - std::floor(y * sy) - 0.5f};
}

// Extra buttons give -1, which mouseButtonEvent() takes as "ignore".
int pointerButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Returns the finger's small id, or -1 if it is unknown and `create` is false, so a move or
// release without a known start is not reported.
int fingerId(SDL_FingerID f, bool create) {
  auto& m = ws().fingers;
  if (auto it = m.find(f); it != m.end()) return it->second;
  if (!create) return -1;
  // Takes the lowest id not in use. With fingers 0, 1 and 2 down and 0 lifted, the next finger to
  // land gets 0 again while 1 and 2 keep theirs.
  std::set<int> used;
  for (auto& [k, v] : m) used.insert(v);
  int id = 0;
  while (used.count(id)) ++id;
  m[f] = id;
  return id;
}

// ---------------------------------------------------------------- frame target

void freeTarget();

// Makes the target fit w x h. It is cheap to call every frame, since nothing is rebuilt while the
// size stays the same.
void ensureTarget(int w, int h) {
  WindowState& s = ws();
  if (!Render::wantsFrameTarget()) {
    // Must come before the size is stored, because freeing an existing target zeroes fboW and
    // fboH.
    freeTarget();
    s.fboW = w;
    s.fboH = h;
    return;
  }
  if (s.fbo && s.fboW == w && s.fboH == h) return;
  // The GL names are generated once and kept over resizes; only their storage is made anew below.
  if (!s.fbo) {
    gl::GenFramebuffers(1, &s.fbo);
    gl::GenRenderbuffers(1, &s.colour);
    gl::GenRenderbuffers(1, &s.depth);
  }
  if (!gl::makeColourDepthTarget(s.fbo, s.colour, s.depth, w, h))
    log::error("window: frame target of " + std::to_string(w) + " x " + std::to_string(h) + " is incomplete");
  // Stored even if the target was incomplete, so the error is logged once for a size and not on
  // every frame.
  s.fboW = w;
  s.fboH = h;
}

// Deletes GL objects, so the context must still exist; close() calls it before
// SDL_GL_DeleteContext. Calling it without a target does nothing.
void freeTarget() {
  WindowState& s = ws();
  if (!s.fbo) return;
  gl::DeleteFramebuffers(1, &s.fbo);
  gl::DeleteRenderbuffers(1, &s.colour);
  gl::DeleteRenderbuffers(1, &s.depth);
  s.fbo = s.colour = s.depth = 0;
  s.fboW = s.fboH = 0;
}

// Brings Screen and the frame target in line with the drawable and leaves the target bound for
// drawing. It needs an open window; open(), pumpEvents() and present() rely on it.
void syncSize() {
  WindowState& s = ws();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  // A drawable can report 0, and neither the screen size nor a renderbuffer should be empty.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w != Screen::width() || h != Screen::height()) Screen::setSize(w, h);
  ensureTarget(Screen::width(), Screen::height());
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

// Copies the current frame into `rgba`, top row first. It moves the read framebuffer binding and
// does not put it back, so callers must bind the frame target again afterwards.
bool readTarget(std::vector<unsigned char>& rgba, int& w, int& h) {
  WindowState& s = ws();
  if (!s.window || s.fboW <= 0 || s.fboH <= 0) return false;
  w = s.fboW;
  h = s.fboH;
  std::vector<unsigned char> raw(static_cast<size_t>(w) * h * 4);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);  // 0: the window's back buffer
  // With alignment 1 GL adds no padding after a row, so w * h * 4 bytes are exactly enough. At
  // alignment 8 a picture 3 pixels wide would need 16 bytes a row instead of 12 and overrun the
  // buffer.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's rows start at the bottom; pictures start at the top. The window is opaque.
  rgba.resize(raw.size());
  size_t row = static_cast<size_t>(w) * 4;
  // Row y comes from h - 1 - y: in a picture 3 rows high, output row 0 is GL's row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Failures are only logged, so a bad path does not stop the frame loop.
void writeShot(const std::string& path) {
  Image im;
  if (!readTarget(im.rgba, im.width, im.height)) {
    log::warning("screenshot " + path + " skipped: no window");
    return;
  }
  std::string err;
  if (writePng(path, im, err))
    log::debug("screenshot written to " + path);
  else
    log::error("screenshot: " + err);
}

// One attempt with one kind of GL. On failure it leaves no window behind, so open() can try again
// with the other kind.
bool createWindowAndContext(const WindowOptions& o, bool gles, std::string& error) {
  WindowState& s = ws();
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  // The reset drops what an earlier attempt chose.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  // Gives GLES 3.0 or desktop GL 3.3.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the frame target has its own
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                              std::max(1, o.height), flags);
  if (!s.window) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    error = std::string(gles ? "no GLES 3.0 context: " : "no GL 3.3 context: ") + SDL_GetError();
    // The window was created for this profile, so it goes too, and the next attempt makes its own.
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
  }
  s.gles = gles;
  s.fullscreen = o.fullscreen;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Window

WindowHooks& Window::hooks() { return ws().hooks; }
bool Window::isOpen() { return ws().window != nullptr; }
bool Window::isGles() { return ws().gles; }
bool Window::fullscreen() { return ws().fullscreen; }

// Each failure undoes the steps before it, in reverse order, so a failed open() can be repeated.
// The `error` pointer may be null.
bool Window::open(const WindowOptions& o, std::string* error) {
  WindowState& s = ws();
  auto fail = [&](const std::string& e) {
    if (error) *error = e;
    return false;
  };
  if (s.window) return fail("a window is already open");
  if (SDL_InitSubSystem(kSubsystems) != 0) return fail(std::string("no video: ") + SDL_GetError());
  std::string err, first;
  // Tries the preferred kind of GL and then the other; && skips the second attempt if the first
  // worked. If both fail, the message joins both reasons with "; ".
  if (!createWindowAndContext(o, o.preferGles, first) && !createWindowAndContext(o, !o.preferGles, err)) {
    SDL_QuitSubSystem(kSubsystems);
    return fail(first + "; " + err);
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  window::pinLoadedLibraries();
  if (!Render::init(s.gles, &err)) {
    // The context goes before its window, and the video subsystem last.
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(kSubsystems);
    return fail(err);
  }
  Render::install();
  // The GUI draws with its own OpenGL3 backend, a desktop-GL build.
  Gui::install(!s.gles, "#version 330 core");
  Gui::setTextureLookup([](const std::string& name) {
    Gui::TextureHandle h;
    h.id = Render::textureId(name, &h.width, &h.height);
    return h;
  });
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  setVsync(o.vsync);
  s.quit = false;
  s.presented = false;

  // Controllers and motion sensors are extras: no failure if they are missing.
  s.optional = 0;
  // Started one at a time, so a failing sensor subsystem does not take the controllers with it.
  for (Uint32 sub : {static_cast<Uint32>(SDL_INIT_JOYSTICK), static_cast<Uint32>(SDL_INIT_GAMECONTROLLER),
                     static_cast<Uint32>(SDL_INIT_SENSOR)})
    if (SDL_InitSubSystem(sub) == 0) s.optional |= sub;
  // SDL sends updates only from sensors that are open, so every accelerometer found is opened here
  // and kept for close().
  if (s.optional & SDL_INIT_SENSOR)
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
        if (SDL_Sensor* sensor = SDL_SensorOpen(i)) s.sensors.push_back(sensor);

  // Comes after Render::init, because ensureTarget() asks the renderer whether it wants a frame
  // target.
  syncSize();
  log::debug("window: " + videoDriver() + ", " + glDescription());
  // Runs last, when screen size, target and GUI are already in place.
  if (s.hooks.contextReady) s.hooks.contextReady();
  return true;
}

// Tears down in an order that matters: the hook runs while everything still works, whatever owns
// GL objects goes before the context, and sensors close before their subsystem quits. Calling it
// again does nothing.
void Window::close() {
  WindowState& s = ws();
  if (!s.window) return;
  window::pinLoadedLibraries();
  if (s.hooks.contextLost) s.hooks.contextLost();
  // Queues a release for each key still held, so the game does not see it as down after the window
  // has gone.
  releaseAllKeys();
  Gui::setTextureLookup(nullptr);
  Gui::shutdown();
  Render::shutdown();
  freeTarget();
  gamepad::closeAll();
  for (SDL_Sensor* sensor : s.sensors) SDL_SensorClose(sensor);
  s.sensors.clear();
  s.fingers.clear();
  SDL_GL_DeleteContext(s.context);
  SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  if (s.optional) SDL_QuitSubSystem(s.optional & kOptionalSubsystems);
  s.optional = 0;
  SDL_QuitSubSystem(kSubsystems);
  s.pendingShots.clear();
  s.scheduledShots.clear();
}

// ---------------------------------------------------------------- events

namespace {

void keyEvent(const SDL_Event& e) {
  // Besides flooding the queue, repeats of a held F11 would flip fullscreen back and forth.
  if (e.key.repeat) return;
  bool down = e.type == SDL_KEYDOWN;
  SDL_Keycode k = e.key.keysym.sym;
  key(keyName(k), down);
  if (down && (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) Window::toggleFullscreen();
}

void mouseMotionEvent(const SDL_Event& e) {
  if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as fingers
  InputEvent ie;
  ie.type = InputEvent::Type::PointerMove;
  ie.position = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
  Input::queue(ie);
}

void mouseButtonEvent(const SDL_Event& e) {
  if (e.button.which == SDL_TOUCH_MOUSEID) return;
  int b = pointerButton(e.button.button);
  if (b < 0) return;
  InputEvent ie;
  ie.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
  ie.id = b;
  ie.position = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  Input::queue(ie);
}

void mouseWheelEvent(const SDL_Event& e) {
  if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
  InputEvent ie;
  ie.type = InputEvent::Type::Wheel;
  float notches = static_cast<float>(e.wheel.y);
  // With "natural" scrolling SDL reports the direction flipped; negating it makes a value of -1
  // count as +1, so the sign follows the wheel itself.
  if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  ie.value = notches;
  Input::queue(ie);
}

void fingerEvent(const SDL_Event& e) {
  // Only a finger landing may create an id.
  int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
  if (id < 0) return;
  int dw = Screen::width(), dh = Screen::height();
  InputEvent ie;
  ie.type = e.type == SDL_FINGERDOWN   ? InputEvent::Type::TouchBegin
            : e.type == SDL_FINGERUP   ? InputEvent::Type::TouchEnd
                                       : InputEvent::Type::TouchMove;
  ie.id = id;
  // SDL gives finger positions from 0 to 1 with y downwards. On a 1280 x 720 screen (0.25, 0.25)
  // becomes (320, 540).
  ie.position = {e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh)};
  Input::queue(ie);
  // Erased after queuing, so TouchEnd still carries the finger's id, which then becomes free for
  // reuse.
  if (e.type == SDL_FINGERUP) ws().fingers.erase(e.tfinger.fingerId);
}

void sensorEvent(const SDL_Event& e) {
  SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
  if (!sensor || SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) return;
  InputEvent ie;
  ie.type = InputEvent::Type::Accel;
  // SDL reports m/s²; dividing by standard gravity gives g, so 9.80665 becomes 1.
  ie.vector = Vec3{e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]} / SDL_STANDARD_GRAVITY;
  Input::queue(ie);
}

// Sends each event to its translator. What is not listed goes to the gamepad code, which therefore
// also sees events of no interest to it.
void handleEvent(const SDL_Event& e) {
  WindowState& s = ws();
  switch (e.type) {
    case SDL_QUIT: s.quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.quit = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAllKeys();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: keyEvent(e); break;
    case SDL_MOUSEMOTION: mouseMotionEvent(e); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouseButtonEvent(e); break;
    case SDL_MOUSEWHEEL: mouseWheelEvent(e); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: fingerEvent(e); break;
    case SDL_SENSORUPDATE: sensorEvent(e); break;
    default: gamepad::handle(e); break;
  }
}

}  // namespace

// Empties the whole queue even after a quit event, so input that arrived with it is still
// delivered.
bool Window::pumpEvents() {
  WindowState& s = ws();
  if (!s.window) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (s.hooks.event) s.hooks.event(&e);
    handleEvent(e);
  }
  // After the loop, so a resize handled in it already counts for the next frame.
  syncSize();
  return !s.quit && !Engine::get().quitRequested();
}

void Window::present() {
  WindowState& s = ws();
  if (!s.window) return;
  // The drawable may have changed since pumpEvents(), and other code may have bound another
  // framebuffer.
  syncSize();
  gl::Viewport(0, 0, s.fboW, s.fboH);
  Gui::renderDrawData();
  if (s.hooks.renderOverlay) s.hooks.renderOverlay();

  std::vector<std::string> shots;
  // Swapping takes the requests and leaves the list empty, so each is written once.
  shots.swap(s.pendingShots);
  long frame = Engine::get().frameCount();
  for (auto it = s.scheduledShots.begin(); it != s.scheduledShots.end();) {
    // Uses <= and not ==, so a frame that passed without a present is not lost: a shot due at
    // frame 5 is written at 7 if that is the next present.
    if (it->first <= frame) {
      shots.push_back(it->second);
      it = s.scheduledShots.erase(it);
    } else {
      ++it;
    }
  }
  // Has to precede the swap: when fbo is 0 the picture is read from the back buffer, whose
  // contents are undefined after swapping.
  for (const auto& path : shots) writeShot(path);

  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(s.window, &dw, &dh);
  if (s.fbo) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Copies the whole target over the whole drawable. At equal sizes this is pixel for pixel;
    // otherwise it scales to the nearest pixel.
    gl::BlitFramebuffer(0, 0, s.fboW, s.fboH, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  SDL_GL_SwapWindow(s.window);
  // The blit left the window as the draw framebuffer; without this the next frame would miss the
  // target.
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  if (!s.presented) {
    // The start-up benchmark waits for this line.
    s.presented = true;
    log::debug("window: first frame presented");
  }
}

void Window::requestScreenshot(const std::string& path) {
  if (!ws().window) {
    log::warning("screenshot " + path + " skipped: no window");
    return;
  }
  ws().pendingShots.push_back(path);
}

// Needs no window, so shots can be scheduled before open(); close() drops those not yet taken.
void Window::scheduleScreenshot(long frame, const std::string& path) { ws().scheduledShots.emplace(frame, path); }

bool Window::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
  if (!ws().window) return false;
  bool ok = readTarget(rgba, width, height);
  // Undoes the read binding that readTarget() changed.
  gl::BindFramebuffer(GL_FRAMEBUFFER, ws().fbo);
  return ok;
}

void Window::waitForGpu() {
  if (ws().window) gl::Finish();
}

void Window::setFullscreen(bool on) {
  WindowState& s = ws();
  if (!s.window || on == s.fullscreen) return;
  // The flag changes only if SDL agrees, so after a refusal the same call can be tried again. The
  // new drawable size is picked up by the next syncSize().
  if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) s.fullscreen = on;
}

void Window::setVsync(bool on) {
  WindowState& s = ws();
  if (!s.window) return;
  // Adaptive sync first (late frames tear instead of waiting a whole refresh).
  s.vsync = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!on) SDL_GL_SetSwapInterval(0);
}

void Window::setSize(int w, int h) {
  if (!ws().window) return;
  SDL_SetWindowSize(ws().window, std::max(1, w), std::max(1, h));
}

std::string Window::videoDriver() {
  const char* d = ws().window ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

std::string Window::glDescription() {
  if (!ws().window || !gl::loaded()) return "";
  auto str = [](GLenum e) {
    const GLubyte* s = gl::GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

// ---------------------------------------------------------------- FrameClock

FrameClock::Source FrameClock::realTime() {
  // Both functions count from steady_clock's epoch, so a time computed from now() can be passed to
  // sleepUntil() unchanged. The lambdas capture nothing, which lets them convert to the plain
  // function pointers in Source.
  return {[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
          [](double until) {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(until))));
          }};
}

float FrameClock::tick() {
  double now = source_.now();
  // There is no earlier tick to measure from, so a nominal step is returned and nothing enters the
  // history.
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0f / 60.0f;
  }
  if (target_ > 0) {
    // With a target of 50 and the last tick at 10.0 s, the next is due at 10.02 s. A call at
    // 10.005 s sleeps; a call at 10.03 s goes straight on.
    double next = last_ + 1.0 / target_;
    if (now < next) {
      source_.sleepUntil(next);
      // Read again because a sleep can overrun, and the real time has to be measured.
      now = source_.now();
    }
  }
  double dt = now - last_;
  last_ = now;
  // The history keeps the unclamped time. After a stall of 2.5 s with maxStep 0.1 the median sees
  // 2.5, the caller gets 0.1, and the rest is dropped, not made up later.
  history_[next_] = dt;
  // Ring of 120 entries: once full, the newest overwrites the oldest and count_ stays at 120.
  next_ = (next_ + 1) % 120;
  count_ = std::min(count_ + 1, 120);
  return static_cast<float>(std::clamp(dt, 0.0, maxStep_));
}

double FrameClock::medianFrameTime() const {
  if (count_ == 0) return 0;
  // Works on a copy, since nth_element reorders and would spoil the ring. Filling starts at index
  // 0, so the first count_ entries are the valid ones.
  std::vector<double> v(history_, history_ + count_);
  std::nth_element(v.begin(), v.begin() + count_ / 2, v.end());
  // An even count gives the upper of the two middle values: with 4 entries, index 2.
  return v[count_ / 2];
}

}  // namespace sy
