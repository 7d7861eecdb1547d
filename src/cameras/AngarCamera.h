#pragma once
// The garage's orbit camera: dragging turns it about `target` (yaw faster
// the farther out it is), the scroll wheel zooms, pitch and distance stay in
// their limits. Applied every frame, so the wheel zooms without a drag.
// Without a target it stays where it is.

#include "platform/TypeInfo.h"

class AngarCamera : public sy::Component {
  SY_COMPONENT(AngarCamera)
 public:
  sy::Ref<sy::GameObject> target;
  float distance = 5;
  float xSpeed = 120, ySpeed = 120;
  float yMinLimit = -20, yMaxLimit = 80;
  float distanceMin = 0.5f, distanceMax = 15;
  float x = 0, y = 0;
  bool IsInRotationMode = false;

  void start() override;
  void update() override;
  void lateUpdate() override;

  // An angle brought into -360..360 once, then clamped to the limits.
  static float ClampAngle(float angle, float min, float max);

 protected:
  // The drag button: the primary one here.
  virtual void checkInput();
};
