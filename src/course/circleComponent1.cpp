/*
 * A contact starts a routine that sets canRotate after the delay, and update then eases this
 * object toward the target.
 */
#include "course/circleComponent1.h"

#include "platform/Engine.h"

void circleComponent1::onCollisionEnter(const sy::Collision&) { startRoutine("delaytoRotate"); }

sy::Routine circleComponent1::delaytoRotate() {
  co_await sy::WaitSeconds{course::nonNegative(delay)};
  canRotate = true;
}

void circleComponent1::update() {
  // canRotate is tested first, so an empty targetObj is reported only when easing is due.
  if (!canRotate || !refs_.ok(*this, targetObj.get(), "targetObj")) return;
  // Duration 2 with a 0.02 s frame closes 4% of the remaining gap.
  course::glideToward(transform(), targetObj->transform(), duration * sy::Time::deltaTime());
}

SY_REGISTER(circleComponent1) {
  t.field("delay", &circleComponent1::delay)
      .field("duration", &circleComponent1::duration)
      .field("targetObj", &circleComponent1::targetObj)
      .field("canRotate", &circleComponent1::canRotate)
      .routine("delaytoRotate", &circleComponent1::delaytoRotate);
}
