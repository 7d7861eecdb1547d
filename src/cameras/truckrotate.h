#pragma once
// A turntable: turns its object by `speed` degrees every frame about its own up axis.

#include "platform/TypeInfo.h"

class truckrotate : public sy::Component {
  SY_COMPONENT(truckrotate)
 public:
  float speed = 0;
  void update() override { transform().rotate(sy::Vec3(0, speed, 0), sy::Space::Self); }
};
