#pragma once
// Keeps a front fork on its suspension: the fork slides with the part it
// hangs from and keeps the offset it had on the first frame.

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class BikeFork : public sy::Component {
  SY_COMPONENT(BikeFork)
 public:
  sy::Ref<sy::GameObject> fork, suspension;
  sy::Vec3 forkOffset;

  void start() override;
  void update() override;
};
