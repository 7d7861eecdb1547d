#pragma once
// A plate that, 0.4 s after each wheel contact, drops every direct child of
// objtoFall (a crumbling bridge).

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class fallingObjectTrigger : public sy::Component {
  SY_COMPONENT(fallingObjectTrigger)
 public:
  sy::Ref<sy::GameObject> objtoFall;
  sy::Vec3 forceVals;
  float randomForce = 0;  // the push of the last piece dropped

  void onCollisionEnter(const sy::Collision& c) override;
  sy::Routine delaytoFall();

 private:
  course::RefCheck refs_;
};
