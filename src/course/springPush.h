#pragma once
// A bouncer pad: the first collision contact raises it by 10 units with a
// spring; every contact pushes the vehicle body with an explosion force of
// strength `force` (radius 20) from the touching object, and anything
// entering its trigger gets a small push (5, radius 5).
//
// bikeBody can name the body to push; courses leave it empty, since the
// vehicle is created at run time, and then the body of whatever touched the
// pad is pushed.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class springPush : public sy::Component {
  SY_COMPONENT(springPush)
 public:
  sy::Ref<sy::GameObject> bikeBody;
  float force = 0;
  float totalTime = 0;
  float Delay = 0;
  bool colOnce = true;

  void onCollisionEnter(const sy::Collision& c) override;
  void onTriggerEnter(sy::Collider& other) override;

 private:
  sy::Rigidbody* bodyToPush(sy::GameObject& toucher) const;
};
