#pragma once
// Keeps its object half a unit above the player's vehicle (the object tagged
// "Player"), every physics step; stays put while there is none.

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class BikeFollowObject : public sy::Component {
  SY_COMPONENT(BikeFollowObject)
 public:
  void fixedUpdate() override;
};
