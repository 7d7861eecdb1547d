#pragma once
// The truck's touch input. Every frame it turns touches, the mouse and the
// arrow keys into four class-wide flags that the truck reads every physics
// step. Several touches combine: flags are only ever set while a frame's
// input is applied, and cleared once at its start.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class multitouchdemo : public sy::Component {
  SY_COMPONENT(multitouchdemo)
 public:
  sy::Ref<sy::ScreenImage> buttonDrive, buttonDriveBackwards, buttonTurnLeft, buttonTurnRight;

  static inline bool accelG = false;    // drive
  static inline bool deAccelG = false;  // brake / reverse
  static inline bool Left = false;      // tilt back
  static inline bool Right = false;     // tilt forward

  void start() override;
  void update() override;
  // Applies one screen position (pixels from the bottom-left) to the flags.
  void MovementControl(sy::Vec2 position);
};
