#pragma once
// A piece that, `delay` seconds after any collision contact, starts easing
// its own pose toward targetObj's, every frame from then on.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class circleComponent1 : public sy::Component {
  SY_COMPONENT(circleComponent1)
 public:
  float delay = 0;
  float duration = 1;
  sy::Ref<sy::GameObject> targetObj;
  bool canRotate = false;

  void update() override;
  void onCollisionEnter(const sy::Collision& c) override;
  sy::Routine delaytoRotate();

 private:
  course::RefCheck refs_;
};
