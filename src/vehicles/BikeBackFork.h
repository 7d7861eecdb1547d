#pragma once
// Aims a rear fork (swing arm) at the point it holds, without ever banking it.

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class BikeBackFork : public sy::Component {
  SY_COMPONENT(BikeBackFork)
 public:
  sy::Ref<sy::GameObject> fork, suspension;

  void update() override;
};
