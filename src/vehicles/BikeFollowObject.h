#pragma once
// Keeps its object half a unit above the player's vehicle (the object tagged
// "Player"), every physics step, and above where the vehicle is drawn for the
// frame; stays put while there is none.

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class BikeFollowObject : public sy::Component {
  SY_COMPONENT(BikeFollowObject)
 public:
  void fixedUpdate() override;
  void lateUpdate() override;

 private:
  sy::GameObject* player();
  // The last one found, kept while it is still the live "Player" (a search of
  // the scene every step would allocate).
  sy::Ref<sy::GameObject> player_;
};
