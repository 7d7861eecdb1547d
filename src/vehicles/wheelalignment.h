#pragma once
// Sits a wheel mesh on its wheel collider: on the ground where the
// suspension ray meets it, hanging at full travel otherwise, turned by the
// steer angle and spun by the wheel's rpm. Also tells the follow camera
// whether the vehicle is in the air.

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class wheelalignment : public sy::Component {
  SY_COMPONENT(wheelalignment)
 public:
  sy::Ref<sy::WheelCollider> corresponding;
  // Spin so far, degrees.
  float rotationvalue = 0;
  sy::WheelHit ishit;

  // No ground under the wheel last updated; every wheel with this component
  // writes it, so it holds the last one's answer.
  static inline bool isair = false;

  void update() override;
};
