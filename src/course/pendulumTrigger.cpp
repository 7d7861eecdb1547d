/*
 * A wheel contact sets the static flag that a Pend with a pendTrigger reads each update.
 */
#include "course/pendulumTrigger.h"

#include "course/pieceRules.h"

void pendulumTrigger::onCollisionEnter(const sy::Collision& c) {
  if (c.gameObject && course::isWheel(c.gameObject->name())) canMovePend = true;
}

SY_REGISTER(pendulumTrigger) {}
SY_CLASS_FIELD(pendulumTrigger, canMovePend);
