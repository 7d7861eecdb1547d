#pragma once
// Put on each save point by the course's GhostCar: the player's vehicle
// entering it is a split (any of its colliders, wheels included; the ghost
// keeper keeps the first passing only).

#include "platform/TypeInfo.h"

class GhostSplit : public sy::Component {
  SY_COMPONENT(GhostSplit)
 public:
  void onTriggerEnter(sy::Collider& other) override;
  // Whether this object or one above it is the player's vehicle.
  static bool isPlayer(const sy::GameObject& o);
};
