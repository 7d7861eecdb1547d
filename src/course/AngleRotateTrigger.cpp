/*
 * Collision contacts start a routine that sets canRotate after the delay, and update, idle until
 * then, eases objectToMove toward targetObj.
 */
#include "course/AngleRotateTrigger.h"

#include "platform/Engine.h"
#include "platform/Log.h"

void AngleRotateTrigger::onCollisionEnter(const sy::Collision& c) {
  if (c.gameObject) sy::log::debug(c.gameObject->name());
  startRoutine("delaytoRotate");
}

sy::Routine AngleRotateTrigger::delaytoRotate() {
  co_await sy::WaitSeconds{course::nonNegative(delay)};
  canRotate = true;
}

void AngleRotateTrigger::update() {
  if (!canRotate) return;
  bool ok = refs_.ok(*this, objectToMove.get(), "objectToMove");
  // The check stands before `&& ok`, so both fields are tested and reported even when the first is
  // empty.
  ok = refs_.ok(*this, targetObj.get(), "targetObj") && ok;
  if (!ok) return;
  // With duration 1 and a 0.02 s frame, each frame closes 2% of the remaining gap, so a larger
  // duration moves faster.
  course::glideToward(objectToMove->transform(), targetObj->transform(), duration * sy::Time::deltaTime());
}

SY_REGISTER(AngleRotateTrigger) {
  t.field("delay", &AngleRotateTrigger::delay)
      .field("duration", &AngleRotateTrigger::duration)
      .field("objectToMove", &AngleRotateTrigger::objectToMove)
      .field("targetObj", &AngleRotateTrigger::targetObj)
      .field("canRotate", &AngleRotateTrigger::canRotate)
      .routine("delaytoRotate", &AngleRotateTrigger::delaytoRotate);
}
