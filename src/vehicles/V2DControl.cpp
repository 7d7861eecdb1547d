/*
 * Polls the keyboard once per frame, turns it into calls on one vehicle, and draws a button that
 * loads menuScene. update() asks driven() for the vehicle each time and does nothing while there
 * is none. Only the throttle carries state between frames, so that its release is sent once.
 */
#include "vehicles/V2DControl.h"

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "vehicles/Vehicle2D.h"

SY_REGISTER(V2DControl) {
  t.field("vehicle", &V2DControl::vehicle)
      .field("menuScene", &V2DControl::menuScene)
      .op("BackToMenu", &V2DControl::BackToMenu);
}

Vehicle2D* V2DControl::driven() {
  if (!vehicle || !vehicle->isActiveAndEnabled()) {
    // Emptied before the search, so with no active vehicle the result is null rather than the
    // disabled one.
    vehicle.reset();
    for (Vehicle2D* v : sy::Engine::get().findComponents<Vehicle2D>())
      if (v->isActiveAndEnabled()) {
        vehicle = v;
        break;
      }
  }
  return vehicle.get();
}

void V2DControl::update() {
  Vehicle2D* v = driven();
  if (!v) return;
  using sy::Input;
  // Opposite keys cancel: right and left together give 0, which counts as letting go.
  float throttle = (Input::getKey("right") ? 1.0f : 0.0f) - (Input::getKey("left") ? 1.0f : 0.0f);
  if (throttle != 0) {
    v->SetTorque(throttle);
    throttling_ = true;
  } else if (throttling_) {
    // Let go: the engine stops pulling and the parts ease off once.
    v->SetTorque(0);
    throttling_ = false;
  }
  float tilt = (Input::getKey("down") ? 1.0f : 0.0f) - (Input::getKey("up") ? 1.0f : 0.0f);
  if (tilt != 0) v->SetTilt(tilt);
  if (Input::getKeyDown("space")) v->StepOnBrake();
  if (Input::getKeyUp("space")) v->ReleaseWheels();
  if (Input::getKeyDown("r")) Vehicle2D::reset = true;
}

sy::Rect V2DControl::menuRect(int screenWidth) { return {static_cast<float>(screenWidth) - 120, 10, 110, 40}; }

void V2DControl::onGUI() {
  if (sy::Gui::button(menuRect(sy::Screen::width()), "Menu")) BackToMenu();
}

void V2DControl::BackToMenu() { sy::Engine::get().loadScene(menuScene); }
