#pragma once
// Keeps a side-view vehicle framed from the side: the camera stays `offset`
// from the first active Vehicle2D (looking along +z at the X-Y plane) and
// eases toward it, a little ahead in the direction of travel.

#include "platform/TypeInfo.h"

class Vehicle2D;

class SideViewCamera : public sy::Component {
  SY_COMPONENT(SideViewCamera)
 public:
  sy::Vec3 offset{0, 2.2f, -21};
  float lookAhead = 0.35f;  // seconds of travel the view leads by
  float follow = 4.0f;      // how briskly it catches up, per second

  void start() override;
  void lateUpdate() override;

 private:
  Vehicle2D* target();
  sy::Vec3 goal(Vehicle2D& v) const;
  sy::Ref<Vehicle2D> target_;
};
