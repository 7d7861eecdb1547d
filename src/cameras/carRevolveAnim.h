#pragma once
// A turntable: turns its object by (0, y, z) degrees every frame, about its own axes.

#include "platform/TypeInfo.h"

class carRevolveAnim : public sy::Component {
  SY_COMPONENT(carRevolveAnim)
 public:
  float y = 0, z = 0;
  void update() override { transform().rotate(sy::Vec3(0, y, z), sy::Space::Self); }
};
