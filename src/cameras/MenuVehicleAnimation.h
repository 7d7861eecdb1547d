#pragma once
// A showpiece vehicle that drives back and forth between two points, 15 s
// each way with a 0.2 s halt at each end, its wheels turning with the
// direction of travel (2 degrees a physics step).

#include "platform/TypeInfo.h"

class MenuVehicleAnimation : public sy::Component {
  SY_COMPONENT(MenuVehicleAnimation)
 public:
  sy::Ref<sy::GameObject> Truck, Point1, Point2;
  sy::Ref<sy::GameObject> FLWheel, FRWheel, RLWheel, RRWheel;
  bool isFrontMove = true;

  void start() override;
  void fixedUpdate() override;
  void MovetoPoint1();
  void MovetoPoint2();

 private:
  void moveTo(sy::GameObject* point, const char* then);
};
