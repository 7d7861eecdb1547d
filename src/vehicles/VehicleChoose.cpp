/*
 * Lets the player switch vehicles by reloading the scene. onGUI() stores the pressed button's
 * value and reloads; awake() of the new chooser reads it back and activates the matching vehicle
 * through show().
 */
#include "vehicles/VehicleChoose.h"

#include "platform/Engine.h"
#include "platform/Gui.h"

SY_REGISTER(VehicleChoose) {
  t.field("Coupe", &VehicleChoose::Coupe)
      .field("PickUp", &VehicleChoose::PickUp)
      .field("BigFoot", &VehicleChoose::BigFoot)
      .field("Moto", &VehicleChoose::Moto)
      .field("spawnPoint", &VehicleChoose::spawnPoint)
      .op("ShowCoupe", &VehicleChoose::ShowCoupe)
      .op("ShowPickUp", &VehicleChoose::ShowPickUp)
      .op("ShowBigFoot", &VehicleChoose::ShowBigFoot)
      .op("ShowMoto", &VehicleChoose::ShowMoto)
      .op("disableAll", &VehicleChoose::disableAll);
}
SY_CLASS_FIELD(VehicleChoose, v2D);

// A value that matches no branch leaves the objects as the scene set them. "Insane" bypasses
// show(), so the vehicles are activated without being moved to the spawn point.
void VehicleChoose::awake() {
  if (v2D == "ShowCoupe")
    ShowCoupe();
  else if (v2D == "ShowPickUp")
    ShowPickUp();
  else if (v2D == "ShowBigFoot")
    ShowBigFoot();
  else if (v2D == "ShowMoto")
    ShowMoto();
  else if (v2D == "Insane")
    for (const auto* v : {&Coupe, &PickUp, &BigFoot, &Moto})
      if (*v) (*v)->setActive(true);
}

// Buttons are 110 wide at a pitch of 130, leaving gaps of 20: button 2 on a 720-pixel screen
// starts at (270, 670).
sy::Rect VehicleChoose::buttonRect(int i, int screenHeight) {
  return {10.0f + 130.0f * static_cast<float>(i), static_cast<float>(screenHeight - 50), 110, 40};
}

void VehicleChoose::onGUI() {
  for (int i = 0; i < 5; ++i)
    if (sy::Gui::button(buttonRect(i, sy::Screen::height()), kChoices[i].caption)) {
      // Must be set before the reload, because the new chooser reads it in awake().
      v2D = kChoices[i].value;
      sy::Engine& e = sy::Engine::get();
      e.loadScene(e.sceneName());
    }
}

void VehicleChoose::disableAll() {
  for (const auto* v : {&Coupe, &PickUp, &BigFoot, &Moto})
    if (*v) (*v)->setActive(false);
}

// The others are hidden first, so an unset vehicle reference leaves none of the four showing.
void VehicleChoose::show(const sy::Ref<sy::GameObject>& vehicle) {
  disableAll();
  if (!vehicle) return;
  vehicle->setActive(true);
  if (spawnPoint) vehicle->transform().setPosition(spawnPoint->transform().position());
}

void VehicleChoose::ShowCoupe() { show(Coupe); }
void VehicleChoose::ShowPickUp() { show(PickUp); }
void VehicleChoose::ShowBigFoot() { show(BigFoot); }
void VehicleChoose::ShowMoto() { show(Moto); }
