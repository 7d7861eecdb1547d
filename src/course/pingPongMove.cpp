/*
 * start fixes both end points from the initial position, and update places the object between them
 * by the clock while isTriggerControled is false.
 */
#include "course/pingPongMove.h"

#include "platform/Engine.h"
#include "platform/Log.h"

void pingPongMove::start() {
  const sy::Vec3 p = transform().position();
  qStart = p + startPos;
  qEnd = p + endPos;
}

void pingPongMove::onCollisionEnter(const sy::Collision& c) {
  // Clearing the flag is the whole release; a platform that was never held is unaffected.
  if (c.gameObject && course::isWheel(c.gameObject->name())) isTriggerControled = false;
}

void pingPongMove::update() {
  if (isTriggerControled) return;
  sy::log::debug("can move now");
  // The phase comes from the clock, not from the moment of contact; a blend of 0.25 is a quarter
  // of the way from qStart.
  transform().setPosition(sy::lerp(qStart, qEnd, course::swingBlend(sy::Time::time(), speed, factor)));
}

SY_REGISTER(pingPongMove) {
  t.field("startPos", &pingPongMove::startPos)
      .field("endPos", &pingPongMove::endPos)
      .field("speed", &pingPongMove::speed)
      .field("factor", &pingPongMove::factor)
      .field("isTriggerControled", &pingPongMove::isTriggerControled)
      .field("qStart", &pingPongMove::qStart)
      .field("qEnd", &pingPongMove::qEnd);
}
