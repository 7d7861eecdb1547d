/*
 * Feeds keys and the mouse into the class-wide flags that the bikes read, choosing by `bike` which
 * set to raise. Mouse presses are kept in three members until release, because the scanners wipe
 * the throttle and lean flags on every frame without a finger and update has to raise them again.
 */
#include "vehicles/multiKeys.h"

#include "platform/Input.h"
#include "platform/Physics.h"
#include "vehicles/bikemove.h"
#include "vehicles/multipletouch.h"
#include "vehicles/tiltleft.h"
#include "vehicles/tiltrigth.h"

SY_REGISTER(multiKeys) { t.field("bike", &multiKeys::bike); }

void multiKeys::mouseAsFinger() {
  using sy::Input;
  if (!Input::getMouseButton(0)) {
    mouseThrottle_ = mouseBack_ = mouseForward_ = false;
    return;
  }
  // A real finger is already seen by the scanners.
  if (!Input::getMouseButtonDown(0) || Input::touchCount() > 0) return;
  sy::RaycastHit hit;
  if (!sy::Physics::raycastFromCamera(Input::mousePosition(), hit)) return;
  const std::string& name = hit.gameObject()->name();
  if (name == "btn1" || name == "Accelarate") mouseThrottle_ = true;
  if (name == "btn2") bikemove::brake = true;
  if (name == "Left") mouseBack_ = true;
  if (name == "Right") mouseForward_ = true;
}

void multiKeys::update() {
  using sy::Input;
  // Runs first so that a click reaches the throttle in the same frame.
  mouseAsFinger();
  const bool throttle = Input::getKey("up") || mouseThrottle_;
  if (bike == "newbike1") {
    if (throttle) multipletouch::acc = true;
    if (Input::getKey("left") || mouseBack_) multipletouch::left = true;
    if (Input::getKey("right") || mouseForward_) multipletouch::right = true;
    return;
  }
  if (throttle) bikemove::accelarate = true;
  if (Input::getKeyDown("down")) bikemove::brake = true;
  // The tilt buttons' flags by what they do: tiltrigth lifts the nose.
  if (Input::getKeyDown("left")) tiltrigth::rightrot = true;
  // Cleared here on release, so the tilt flag lasts as long as the key is held.
  if (Input::getKeyUp("left")) tiltrigth::rightrot = false;
  if (Input::getKeyDown("right")) tiltleft::leftrot = true;
  if (Input::getKeyUp("right")) tiltleft::leftrot = false;
}
