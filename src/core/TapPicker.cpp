/*
 * Turns a pointer press into the name of the 3D object under it, using a physics ray from the
 * camera.
 */
#include "core/TapPicker.h"

#include "platform/Input.h"
#include "platform/Physics.h"

namespace TapPicker {

std::string objectAt(sy::Vec2 screenPoint, float maxDistance) {
  sy::RaycastHit hit;
  if (!sy::Physics::raycastFromCamera(screenPoint, hit, maxDistance)) return {};
  sy::GameObject* o = hit.gameObject();
  // A hit without a game object gives the same empty name as a miss.
  return o ? o->name() : std::string();
}

std::string tapped(float maxDistance) {
  if (!sy::Input::getMouseButtonDown(0)) return {};
  return objectAt(sy::Input::mousePosition(), maxDistance);
}

}  // namespace TapPicker
