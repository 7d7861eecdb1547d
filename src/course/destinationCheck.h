#pragma once
// Finish trigger for vehicles whose wheels are named "front wheel" and
// "rear wheel": a wheel entering it opens the level-complete screen a second
// later.

#include <string>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class destinationCheck : public sy::Component {
  SY_COMPONENT(destinationCheck)
 public:
  void onTriggerEnter(sy::Collider& other) override;
  // What an object of that name entering the finish does.
  void entered(const std::string& objectName);
  sy::Routine lCompleteWait();
};
