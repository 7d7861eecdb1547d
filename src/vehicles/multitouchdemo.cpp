/*
 * Merges touch, mouse, keyboard and gamepad into four class-wide drive and tilt flags, rebuilt on
 * each update. Keys come from one shared table in which an action has a fixed key, a pad button
 * and a key the player can change. The table is filled from the settings store on first use and
 * again in start, and rebind and resetBindings write back to it. The held and pressed queries load
 * the table themselves, so they can be called before any component has started.
 */
#include "vehicles/multitouchdemo.h"

#include <algorithm>
#include <cctype>

#include "core/ownKeys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Settings.h"

SY_REGISTER(multitouchdemo) {
  t.field("buttonDrive", &multitouchdemo::buttonDrive)
      .field("buttonDriveBackwards", &multitouchdemo::buttonDriveBackwards)
      .field("buttonTurnLeft", &multitouchdemo::buttonTurnLeft)
      .field("buttonTurnRight", &multitouchdemo::buttonTurnRight)
      .opFn("MovementControl", [](multitouchdemo& m, const sy::Arg& a) {
        // The operation passes a three-part vector, of which only x and y are used; a missing or
        // unreadable argument does nothing.
        sy::Vec3 p;
        std::string err;
        if (a.value() && sy::valueToVec3(*a.value(), p, err)) m.MovementControl({p.x, p.y});
      })
      .opFn("ResetBindings", [](multitouchdemo&) { multitouchdemo::resetBindings(); });
}
SY_CLASS_FIELD(multitouchdemo, accelG);
SY_CLASS_FIELD(multitouchdemo, deAccelG);
SY_CLASS_FIELD(multitouchdemo, Left);
SY_CLASS_FIELD(multitouchdemo, Right);

namespace {

using Action = multitouchdemo::Action;

std::vector<multitouchdemo::Binding>& table() {
  static std::vector<multitouchdemo::Binding> t{
      {Action::Drive, "drive", "Drive", "up", "gamepad a", "w", "w"},
      {Action::Brake, "brake", "Brake / reverse", "down", "gamepad b", "s", "s"},
      {Action::TiltBack, "tiltBack", "Tilt back", "left", "gamepad dpad left", "a", "a"},
      {Action::TiltForward, "tiltForward", "Tilt forward", "right", "gamepad dpad right", "d", "d"},
      {Action::Pause, "pause", "Pause", "escape", "gamepad start", "p", "p"},
  };
  return t;
}

bool loaded = false;

std::string storedKeyOf(const multitouchdemo::Binding& b) { return ownkeys::key(std::string("key.") + b.name); }

// A query made before the store opens settles on the defaults; the reload in start then picks up
// the saved keys.
void ensureLoaded() {
  if (loaded) return;
  multitouchdemo::reloadBindings();
}

multitouchdemo::Binding& entry(Action a) {
  for (auto& b : table())
    if (b.action == a) return b;
  return table().front();
}

// A key the window can report: lower-case letters, digits and the named keys.
bool plainKeyName(const std::string& k) {
  // Upper-case letters fail the character test, so "q" passes and "Q" does not.
  if (k.empty() || k.size() > 24) return false;
  return std::all_of(k.begin(), k.end(), [](unsigned char c) {
    return std::islower(c) || std::isdigit(c) || c == ' ' || std::ispunct(c);
  });
}

std::string shown(const std::string& key) {
  std::string s = key;
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

const std::vector<multitouchdemo::Binding>& multitouchdemo::bindings() {
  ensureLoaded();
  return table();
}

void multitouchdemo::reloadBindings() {
  // Without a store the keys in use stay as they are.
  if (loaded && !sy::Settings::isOpen()) return;
  loaded = true;
  for (auto& b : table()) {
    std::string k = sy::Settings::isOpen() ? sy::Settings::getString(storedKeyOf(b)) : std::string();
    // A damaged or clashing stored key falls back to the default.
    bool clash = false;
    // Compared with the other actions' fixed keys and pad buttons: "down" stored for Drive belongs
    // to Brake, so Drive goes back to "w".
    for (const auto& o : table())
      if (&o != &b && (k == o.fixedKey || k == o.padButton)) clash = true;
    b.key = (!k.empty() && plainKeyName(k) && !clash) ? k : b.defaultKey;
  }
}

bool multitouchdemo::rebind(Action action, const std::string& key) {
  ensureLoaded();
  if (!plainKeyName(key)) return false;
  Binding& b = entry(action);
  // All checks come before the write, so a refusal changes nothing. With the default keys, giving
  // Drive "s" fails because Brake holds it, while giving it "w" again succeeds. Fixed keys and pad
  // buttons are refused even when they belong to the same action.
  for (const auto& o : table()) {
    if (o.fixedKey == key || o.padButton == key) return false;
    if (&o != &b && o.key == key) return false;
  }
  b.key = key;
  // Without an open store the new key lasts only in memory.
  if (sy::Settings::isOpen()) sy::Settings::setString(storedKeyOf(b), key);
  return true;
}

void multitouchdemo::resetBindings() {
  for (auto& b : table()) {
    b.key = b.defaultKey;
    // The defaults are written over the saved keys, so a later reload does not bring the old ones
    // back.
    if (sy::Settings::isOpen()) sy::Settings::setString(storedKeyOf(b), b.key);
  }
  loaded = true;
}

bool multitouchdemo::held(Action a) {
  ensureLoaded();
  const Binding& b = entry(a);
  return sy::Input::getKey(b.fixedKey) || sy::Input::getKey(b.key) || sy::Input::getKey(b.padButton);
}

bool multitouchdemo::pressed(Action a) {
  ensureLoaded();
  const Binding& b = entry(a);
  // Going down is tested per key, so pressing a second key of the action while the first is held
  // counts as another press.
  return sy::Input::getKeyDown(b.fixedKey) || sy::Input::getKeyDown(b.key) || sy::Input::getKeyDown(b.padButton);
}

std::vector<std::string> multitouchdemo::bindingLines() {
  std::vector<std::string> out;
  // With the default keys the first line reads "Drive: Up / W".
  for (const auto& b : bindings()) out.push_back(std::string(b.caption) + ": " + shown(b.fixedKey) + " / " + shown(b.key));
  out.push_back("Gamepad: right trigger or A drives, left trigger or B brakes,");
  out.push_back("  left stick or pad left / right tilts, Start pauses");
  return out;
}

void multitouchdemo::start() {
  reloadBindings();  // the store is open by now, and may hold the player's keys
  layoutButtons();
}

void multitouchdemo::layoutButtons() {
  // Square buttons sized from the screen width alone.
  laidOutWidth_ = sy::Screen::width();
  // A screen 1200 wide gives buttons of 100 by 100.
  const float side = static_cast<float>(laidOutWidth_ / 12);
  for (sy::ScreenImage* img : {buttonDrive.get(), buttonDriveBackwards.get(), buttonTurnLeft.get(), buttonTurnRight.get()})
    if (img) img->pixelInset = {0, 0, side, side};
}

void multitouchdemo::update() {
  // Done before the hit tests below, so they use the new button size in the same frame.
  if (sy::Screen::width() != laidOutWidth_) layoutButtons();
  // Cleared first, after which each source can only raise a flag; letting go of one input
  // therefore leaves the action on while another still holds it. The phase of a touch is not
  // looked at, so a finger sliding onto a button works it.
  accelG = deAccelG = Left = Right = false;
  sy::Input::setMultiTouchEnabled(true);
  for (const sy::Touch& t : sy::Input::touches()) MovementControl(t.position);
  if (sy::Input::getMouseButton(0)) MovementControl(sy::Input::mousePosition());
  if (held(Action::Drive)) accelG = true;
  if (held(Action::Brake)) deAccelG = true;
  if (held(Action::TiltBack)) Left = true;
  if (held(Action::TiltForward)) Right = true;
  if (sy::Input::getAxis("Right Trigger") > kTriggerOn) accelG = true;
  if (sy::Input::getAxis("Left Trigger") > kTriggerOn) deAccelG = true;
  const float stick = sy::Input::getAxis("Left Stick X");
  // A stick between the two limits raises neither flag, which leaves a dead zone around the
  // centre.
  if (stick <= -kStickOn) Left = true;
  if (stick >= kStickOn) Right = true;
}

void multitouchdemo::MovementControl(sy::Vec2 position) {
  // The tests are independent, so a point where two pictures overlap raises both flags, and a
  // button that is not set is skipped.
  if (buttonTurnRight && buttonTurnRight->hitTest(position)) Right = true;
  if (buttonTurnLeft && buttonTurnLeft->hitTest(position)) Left = true;
  if (buttonDrive && buttonDrive->hitTest(position)) accelG = true;
  if (buttonDriveBackwards && buttonDriveBackwards->hitTest(position)) deAccelG = true;
}
