#pragma once
// A warning light: hidden from the first frame, shown at refObject when a
// wheel touches this piece, and never hidden again in the scene.

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class DangerAlert : public sy::Component {
  SY_COMPONENT(DangerAlert)
 public:
  sy::Ref<sy::GameObject> dangerLight;
  sy::Ref<sy::GameObject> refObject;

  void start() override;
  void onCollisionEnter(const sy::Collision& c) override;

 private:
  course::RefCheck refs_;
};
