/*
 * A contact starts one relative slide of the referenced object, and colOnce then closes the
 * handler.
 */
#include "course/steps.h"

#include "platform/Log.h"
#include "platform/Tween.h"

void steps::onCollisionEnter(const sy::Collision&) {
  if (!colOnce || !refs_.ok(*this, objectToMove.get(), "objectToMove")) return;
  sy::TweenArgs a;
  a.axis = sy::TweenAxis::X;
  // From x 4 with xPos -2 the target is 2. An empty reference returns earlier and leaves colOnce
  // unspent.
  a.value = objectToMove->transform().position().x + xPos;
  a.time = 0.3f;
  a.ease = "easeInQuad";
  sy::Tween::moveTo(objectToMove.get(), a);
  sy::log::debug("move once");
  colOnce = false;
}

SY_REGISTER(steps) {
  t.field("objectToMove", &steps::objectToMove).field("xPos", &steps::xPos).field("colOnce", &steps::colOnce);
}
