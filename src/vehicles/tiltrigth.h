#pragma once
// On-screen tilt button (a pressable object with a collider): `rightrot` is
// raised while the pointer holds it down.

#include "platform/TypeInfo.h"

class tiltrigth : public sy::Component {
  SY_COMPONENT(tiltrigth)
 public:
  static inline bool rightrot = false;
  void onPointerDown() override { rightrot = true; }
  void onPointerUp() override { rightrot = false; }
};
