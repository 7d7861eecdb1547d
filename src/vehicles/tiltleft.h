#pragma once
// On-screen tilt button (a pressable object with a collider): `leftrot` is
// raised while the pointer holds it down.

#include "platform/TypeInfo.h"

class tiltleft : public sy::Component {
  SY_COMPONENT(tiltleft)
 public:
  static inline bool leftrot = false;
  void onPointerDown() override { leftrot = true; }
  void onPointerUp() override { leftrot = false; }
};
