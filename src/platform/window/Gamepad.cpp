/*
 * Turns SDL joystick and controller events into queued Input events. Button and axis events carry
 * an instance id, which numberOf turns into a slot of the shared pads table; the slot's held sets
 * then filter out repeated presses and stray releases. Only joystick number 1 drives the axes. A
 * pad's slot is filled when it is added, and on removal its buttons are released before the slot
 * is emptied, so that no key stays down after its pad is gone.
 */
#include "platform/window/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace sy::gamepad {

namespace {

constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.05f;

struct Pad {
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // when SDL knows its layout
  SDL_JoystickID id = -1;
  std::set<int> held;
  std::set<int> heldNamed;  // SDL_GameControllerButton values
};

// Slots are emptied and reused rather than erased, so unplugging one pad does not renumber the
// others.
std::vector<Pad>& pads() {
  static std::vector<Pad> p;  // slot + 1 is the joystick number
  return p;
}

// Gives 0 for an id that is in no slot; callers take that as "ignore the event".
int numberOf(SDL_JoystickID id) {
  auto& ps = pads();
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i].joystick && ps[i].id == id) return static_cast<int>(i) + 1;
  return 0;
}

void queueKey(const std::string& name, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  e.name = name;
  Input::queue(e);
}

void queueAxis(const char* name, float value) {
  InputEvent e;
  e.type = InputEvent::Type::Axis;
  e.name = name;
  e.value = value;
  Input::queue(e);
}

void button(int number, int b, bool down) {
  if (number <= 0) return;
  Pad& p = pads()[number - 1];
  // The held set decides whether anything changed: a press already in it, or a release of a button
  // not in it, queues nothing. Pressing button 3 on pad 2 queues "joystick 2 button 3" and
  // "joystick button 3" once, however often the press is reported.
  if (down ? !p.held.insert(b).second : p.held.erase(b) == 0) return;
  queueKey("joystick " + std::to_string(number) + " button " + std::to_string(b), down);
  queueKey("joystick button " + std::to_string(b), down);
}

void namedButton(int number, int b, bool down) {
  if (number <= 0) return;
  const char* name = buttonName(b);
  if (!name) return;
  Pad& p = pads()[number - 1];
  if (down ? !p.heldNamed.insert(b).second : p.heldNamed.erase(b) == 0) return;
  queueKey(name, down);
}

void releaseButtons(int number) {
  Pad& p = pads()[number - 1];
  // Works on copies, because button and namedButton erase from the very sets being walked, which
  // would invalidate the loop's iterator.
  auto held = p.held;
  for (int b : held) button(number, b, false);
  auto named = p.heldNamed;
  for (int b : named) namedButton(number, b, false);
}

void zeroAxes() {
  for (const char* a : {"Left Stick X", "Left Stick Y", "Left Trigger", "Right Trigger"}) queueAxis(a, 0);
}

void controllerAxis(const SDL_ControllerAxisEvent& a) {
  if (numberOf(a.which) != 1) return;
  switch (a.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: queueAxis("Left Stick X", stickValue(a.value)); break;
    case SDL_CONTROLLER_AXIS_LEFTY: queueAxis("Left Stick Y", -stickValue(a.value)); break;  // down is positive
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: queueAxis("Left Trigger", triggerValue(a.value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: queueAxis("Right Trigger", triggerValue(a.value)); break;
    default: break;
  }
}

void joystickAxis(const SDL_JoyAxisEvent& a) {
  // The number is tested first: n == 1 proves that slot 0 exists before it is read.
  const int n = numberOf(a.which);
  // A pad with a known layout reports through its controller events.
  if (n != 1 || pads()[0].controller || a.axis > 1) return;
  if (a.axis == 0)
    queueAxis("Left Stick X", stickValue(a.value));
  else
    queueAxis("Left Stick Y", -stickValue(a.value));
}

}  // namespace

const char* buttonName(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "gamepad guide";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
    default: return nullptr;
  }
}

float stickValue(int raw) {
  // Dividing by 32767 takes -32768 just past -1, hence the clamp. The dead zone cuts without
  // rescaling: 6553 gives 0, while 6554 gives about 0.2, so the value jumps at the edge.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}

float triggerValue(int raw) {
  // The lower clamp turns a rest value of -32768 into 0. A raw 1638 still falls in the dead zone;
  // 1639 gives about 0.05.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
  return v < kTriggerDeadZone ? 0.0f : v;
}

void added(int deviceIndex) {
  SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
  if (!j) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(j);
  // The device may already be in a slot. Opening it again only raised SDL's reference count, so
  // this close gives back the extra reference and the first one stays valid.
  if (numberOf(id)) {
    SDL_JoystickClose(j);
    return;
  }
  Pad pad{j, nullptr, id, {}, {}};
  // If this open fails the pointer stays null, and the pad works as a plain joystick, with
  // joystickAxis supplying its stick.
  if (SDL_IsGameController(deviceIndex)) pad.controller = SDL_GameControllerOpen(deviceIndex);
  auto& ps = pads();
  // The lowest empty slot is taken first: with pads 1 and 2 connected and 1 unplugged, the next
  // pad becomes number 1.
  for (auto& slot : ps)
    if (!slot.joystick) {
      slot = pad;
      return;
    }
  ps.push_back(pad);
}

void removed(std::int32_t id) {
  const int n = numberOf(id);
  if (!n) return;
  // Must come before the slot is reset, since the held sets that say what to release live in it.
  releaseButtons(n);
  Pad& p = pads()[n - 1];
  if (n == 1) zeroAxes();
  if (p.controller) SDL_GameControllerClose(p.controller);
  SDL_JoystickClose(p.joystick);
  // A null joystick marks the slot as free for added.
  p = Pad{};
}

bool handle(const SDL_Event& e) {
  switch (e.type) {
    // For an added device SDL passes a device index; for a removed one, and in the button and axis
    // events, it passes the instance id.
    case SDL_JOYDEVICEADDED: added(e.jdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: removed(e.jdevice.which); return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      button(numberOf(e.jbutton.which), e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      return true;
    case SDL_JOYAXISMOTION: joystickAxis(e.jaxis); return true;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(e.caxis); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      namedButton(numberOf(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default: return false;
  }
}

// The pads stay open. A button still pressed at this point is forgotten, so its later physical
// release queues nothing more.
void releaseAll() {
  auto& ps = pads();
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i].joystick) releaseButtons(static_cast<int>(i) + 1);
  if (!ps.empty() && ps[0].joystick) zeroAxes();
}

// Closes the handles without queueing key-up events; numbering starts again from 1 afterwards.
void closeAll() {
  for (Pad& p : pads()) {
    if (p.controller) SDL_GameControllerClose(p.controller);
    if (p.joystick) SDL_JoystickClose(p.joystick);
  }
  pads().clear();
}

}  // namespace sy::gamepad
