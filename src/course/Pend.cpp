/*
 * start turns angle and axis into two end rotations and update blends between them by the clock,
 * so later changes to either setting have no effect.
 */
#include "course/Pend.h"

#include "course/pendulumTrigger.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void Pend::start() {
  // A zero axis has no rotation about it; say so once and hang still.
  noAxis_ = !(Angles.magnitude() > 1e-6f);
  // The negated comparison above is also true for a NaN magnitude.
  if (noAxis_) {
    sy::log::error("Pend on '" + name() + "': field 'Angles' is a zero axis; it does not swing");
    return;
  }
  qStart = sy::Quat::angleAxis(angle, Angles);
  qEnd = sy::Quat::angleAxis(-angle, Angles);
}

void Pend::update() {
  if (noAxis_) return;
  // A pendulum released by the flag joins the clock's current phase instead of starting at one
  // end.
  if (pendTrigger && !pendulumTrigger::canMovePend) return;
  transform().setRotation(sy::lerp(qStart, qEnd, course::swingBlend(sy::Time::time(), speed, factor)));
}

SY_REGISTER(Pend) {
  t.field("angle", &Pend::angle)
      .field("speed", &Pend::speed)
      .field("factor", &Pend::factor)
      .field("Angles", &Pend::Angles)
      .field("pendTrigger", &Pend::pendTrigger)
      .field("qStart", &Pend::qStart)
      .field("qEnd", &Pend::qEnd);
}
