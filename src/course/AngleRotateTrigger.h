#pragma once
// A trigger plate that, `delay` seconds after any collision contact, starts
// easing objectToMove toward targetObj's pose, every frame from then on.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class AngleRotateTrigger : public sy::Component {
  SY_COMPONENT(AngleRotateTrigger)
 public:
  float delay = 0;
  float duration = 1;
  sy::Ref<sy::GameObject> objectToMove;
  sy::Ref<sy::GameObject> targetObj;
  bool canRotate = false;

  void update() override;
  void onCollisionEnter(const sy::Collision& c) override;
  sy::Routine delaytoRotate();

 private:
  course::RefCheck refs_;
};
