/*
 * Orbits a target from mouse input. update() keeps the drag flag; lateUpdate() turns mouse
 * movement into the stored yaw x and pitch y, then rebuilds the whole pose from them and distance.
 * While there is a target, a pose set elsewhere is overwritten.
 */
#include "cameras/AngarCamera.h"

#include <algorithm>

#include "platform/Input.h"

namespace {
// Named once: the wheel's name is too long to build without the heap each frame.
const std::string kMouseX = "Mouse X", kMouseY = "Mouse Y", kWheel = "Mouse ScrollWheel";
}  // namespace

float AngarCamera::ClampAngle(float angle, float min, float max) {
  // At most one turn is taken off: 400 becomes 40, while 800 becomes 440 and then clamps to max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void AngarCamera::start() {
  const sy::Vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
  distance = 2;
}

void AngarCamera::checkInput() {
  if (sy::Input::getMouseButtonDown(0)) IsInRotationMode = true;
  if (sy::Input::getMouseButtonUp(0)) IsInRotationMode = false;
}

void AngarCamera::update() { checkInput(); }

void AngarCamera::lateUpdate() {
  if (!target) return;
  if (IsInRotationMode) {
    // With xSpeed 120, one unit of mouse movement yaws 4.8 degrees at distance 2 and 36 at
    // distance 15.
    x += sy::Input::getAxis(kMouseX) * xSpeed * distance * 0.02f;
    y -= sy::Input::getAxis(kMouseY) * ySpeed * 0.02f;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const sy::Quat rotation = sy::Quat::euler({y, x, 0});
  distance = std::clamp(distance - 5 * sy::Input::getAxis(kWheel), distanceMin, distanceMax);
  transform().setRotation(rotation);
  // Backing off along the rotated z axis keeps the target in the centre of the view.
  transform().setPosition(target->transform().position() + rotation * sy::Vec3(0, 0, -distance));
}

SY_REGISTER(AngarCamera) {
  t.field("target", &AngarCamera::target)
      .field("distance", &AngarCamera::distance)
      .field("xSpeed", &AngarCamera::xSpeed)
      .field("ySpeed", &AngarCamera::ySpeed)
      .field("yMinLimit", &AngarCamera::yMinLimit)
      .field("yMaxLimit", &AngarCamera::yMaxLimit)
      .field("distanceMin", &AngarCamera::distanceMin)
      .field("distanceMax", &AngarCamera::distanceMax)
      .field("x", &AngarCamera::x)
      .field("y", &AngarCamera::y)
      .field("IsInRotationMode", &AngarCamera::IsInRotationMode);
}
