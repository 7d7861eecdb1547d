#pragma once
// The plate that lets the pendulums swing. Its flag is class-wide and
// nothing clears it, so once one plate has been touched, pendulums with a
// trigger swing from the start of every later course in this run of the app.

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class pendulumTrigger : public sy::Component {
  SY_COMPONENT(pendulumTrigger)
 public:
  static inline bool canMovePend = false;

  void onCollisionEnter(const sy::Collision& c) override;
};
