#pragma once
// The side-on camera of the classic bike courses: keeps its own rotation and
// glides after the object tagged "Player" (or `target`) at a fixed offset,
// the height more slowly than the run so jumps do not shake the view. Moves
// in scaled time, so a frozen course holds the view still.

#include "platform/TypeInfo.h"

class sideCam : public sy::Component {
  SY_COMPONENT(sideCam)
 public:
  sy::Ref<sy::GameObject> target;
  sy::Vec3 offset{4, 2.5f, -14};
  float follow = 6;      // share of the gap closed per second along x
  float heightFollow = 3;
  float lowest = 1.5f;  // it stops here and lets a falling bike drop out of view

  void start() override;
  void lateUpdate() override;
};
