#pragma once
// Finish trigger for vehicles whose wheels are named "front wheel" and
// "rear wheel": a wheel entering it opens the level-complete screen a second
// later.

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class destinationCheck : public sy::Component {
  SY_COMPONENT(destinationCheck)
 public:
  void onTriggerEnter(sy::Collider& other) override;
  sy::Routine lCompleteWait();
};
