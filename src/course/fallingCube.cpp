/*
 * A wheel contact starts a delayed drop, and the routine keeps the push that dropPiece returns.
 */
#include "course/fallingCube.h"

void fallingCube::onCollisionEnter(const sy::Collision& c) {
  // There is no latch, so further contacts start further drops and their forces add up.
  if (c.gameObject && course::isWheel(c.gameObject->name())) startRoutine("delaytoFall");
}

sy::Routine fallingCube::delaytoFall() {
  co_await sy::WaitSeconds{course::nonNegative(secsToWait)};
  randomForce = course::dropPiece(gameObject(), forceVals);
}

SY_REGISTER(fallingCube) {
  t.field("secsToWait", &fallingCube::secsToWait)
      .field("forceVals", &fallingCube::forceVals)
      .field("randomForce", &fallingCube::randomForce)
      .routine("delaytoFall", &fallingCube::delaytoFall);
}
