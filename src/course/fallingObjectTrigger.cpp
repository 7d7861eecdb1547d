/*
 * A wheel contact starts a fixed wait, after which the direct children of objtoFall are collected
 * and then dropped one by one.
 */
#include "course/fallingObjectTrigger.h"

#include <vector>

void fallingObjectTrigger::onCollisionEnter(const sy::Collision& c) {
  if (c.gameObject && course::isWheel(c.gameObject->name())) startRoutine("delaytoFall");
}

sy::Routine fallingObjectTrigger::delaytoFall() {
  co_await sy::WaitSeconds{0.4f};
  // Checked after the wait, because the object may have gone during it.
  if (!refs_.ok(*this, objtoFall.get(), "objtoFall")) co_return;
  // Taken first: a piece given a body must not change the list being walked.
  std::vector<sy::Ref<sy::GameObject>> pieces;
  for (auto& ch : objtoFall->children()) pieces.emplace_back(ch.get());
  // References are held and tested again at each turn, and each piece draws its own random push.
  for (auto& p : pieces)
    if (p) randomForce = course::dropPiece(*p, forceVals);
}

SY_REGISTER(fallingObjectTrigger) {
  t.field("objtoFall", &fallingObjectTrigger::objtoFall)
      .field("forceVals", &fallingObjectTrigger::forceVals)
      .field("randomForce", &fallingObjectTrigger::randomForce)
      .routine("delaytoFall", &fallingObjectTrigger::delaytoFall);
}
