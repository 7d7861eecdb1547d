#pragma once
// Turns a decorative part a fixed number of degrees about its own axes every
// frame (so the rate follows the frame rate, not the clock).

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class tireRevolve : public sy::Component {
  SY_COMPONENT(tireRevolve)
 public:
  float _x = 0, _y = 0, _z = 0;

  void update() override;
};
