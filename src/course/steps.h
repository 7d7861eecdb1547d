#pragma once
// Pop-out steps: the first collision contact slides objectToMove by xPos
// along world x, once.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class steps : public sy::Component {
  SY_COMPONENT(steps)
 public:
  sy::Ref<sy::GameObject> objectToMove;
  float xPos = 0;
  bool colOnce = true;

  void onCollisionEnter(const sy::Collision& c) override;

 private:
  course::RefCheck refs_;
};
