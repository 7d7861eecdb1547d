#pragma once
// A block that drops away secsToWait after each wheel contact, with a
// downward push and a spin.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class fallingCube : public sy::Component {
  SY_COMPONENT(fallingCube)
 public:
  float secsToWait = 0.4f;
  sy::Vec3 forceVals;
  float randomForce = 0;  // the push of the last drop

  void onCollisionEnter(const sy::Collision& c) override;
  sy::Routine delaytoFall();
};
