/*
 * Shuttles a vehicle between two points with no state machine: each leg starts a tween and
 * schedules the opposite leg by name, so the two methods keep calling each other. isFrontMove, set
 * as a leg begins, tells fixedUpdate() which way to turn the wheels.
 */
#include "cameras/MenuVehicleAnimation.h"

#include "platform/Tween.h"

void MenuVehicleAnimation::start() { invoke("MovetoPoint2", 0.2f); }

void MenuVehicleAnimation::moveTo(sy::GameObject* point, const char* then) {
  if (Truck && point)
    sy::Tween::moveTo(Truck.get(), {.value = point->transform().position(), .time = 15, .ease = "linear"});
  // The tween takes 15 s, so 15.2 leaves the 0.2 s halt. It is scheduled even without a truck or
  // point, which keeps the wheels alternating.
  invoke(then, 15.2f);
}

void MenuVehicleAnimation::MovetoPoint2() {
  isFrontMove = true;
  moveTo(Point2.get(), "MovetoPoint1");
}

void MenuVehicleAnimation::MovetoPoint1() {
  isFrontMove = false;
  moveTo(Point1.get(), "MovetoPoint2");
}

void MenuVehicleAnimation::fixedUpdate() {
  const float step = isFrontMove ? 2.0f : -2.0f;
  // Wheels that are not set are skipped.
  for (auto* w : {&FLWheel, &FRWheel, &RLWheel, &RRWheel})
    if (*w) (*w)->transform().rotate(sy::Vec3(step, 0, 0), sy::Space::Self);
}

SY_REGISTER(MenuVehicleAnimation) {
  t.field("Truck", &MenuVehicleAnimation::Truck)
      .field("Point1", &MenuVehicleAnimation::Point1)
      .field("Point2", &MenuVehicleAnimation::Point2)
      .field("FLWheel", &MenuVehicleAnimation::FLWheel)
      .field("FRWheel", &MenuVehicleAnimation::FRWheel)
      .field("RLWheel", &MenuVehicleAnimation::RLWheel)
      .field("RRWheel", &MenuVehicleAnimation::RRWheel)
      .field("isFrontMove", &MenuVehicleAnimation::isFrontMove)
      .op("MovetoPoint1", &MenuVehicleAnimation::MovetoPoint1)
      .op("MovetoPoint2", &MenuVehicleAnimation::MovetoPoint2);
}
