#pragma once
// A pendulum swinging between +angle and -angle about the axis `Angles` on
// the game clock, so pendulums with equal settings move in step. With a
// pendTrigger it hangs still until a pendulum trigger has been touched.

#include "course/pieceRules.h"
#include "platform/TypeInfo.h"

class Pend : public sy::Component {
  SY_COMPONENT(Pend)
 public:
  float angle = -40;
  float speed = 1.5f;
  float factor = 1;
  sy::Vec3 Angles;
  sy::Ref<sy::GameObject> pendTrigger;
  sy::Quat qStart, qEnd;

  void start() override;
  void update() override;

 private:
  bool noAxis_ = false;
};
