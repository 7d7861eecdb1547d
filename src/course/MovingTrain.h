#pragma once
// A train that moves its own object by `val` (own axes) every frame, from
// the first frame on and without end; its speed follows the frame rate.

#include "platform/TypeInfo.h"

class MovingTrain : public sy::Component {
  SY_COMPONENT(MovingTrain)
 public:
  sy::Vec3 val;

  void update() override;
};
