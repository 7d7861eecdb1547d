#pragma once
// On-screen brake button (a pressable object with a collider): raises
// bikemove.brake when pressed and clears it when released. bikemove itself
// clears the flag after one frame of braking, so a held press brakes once.

#include "platform/TypeInfo.h"

class stop : public sy::Component {
  SY_COMPONENT(stop)
 public:
  void onPointerDown() override;
  void onPointerUp() override;
};
