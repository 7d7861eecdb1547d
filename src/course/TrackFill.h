#pragma once
// A plate that, on every collision contact, slides objectToMove along one
// axis ("x", "y" or "z") to refObject's coordinate with the "spring" easing.
// Any other axis name moves nothing.

#include <string>

#include "course/pieceRules.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class TrackFill : public sy::Component {
  SY_COMPONENT(TrackFill)
 public:
  std::string axisToMove;
  sy::Ref<sy::GameObject> objectToMove;
  sy::Ref<sy::GameObject> refObject;
  float timeTravel = 1;

  void onCollisionEnter(const sy::Collision& c) override;

 protected:
  // Empty: the tweening service's default curve.
  virtual const char* easing() const { return "spring"; }

 private:
  course::RefCheck refs_;
};
