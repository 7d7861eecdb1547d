/*
 * Collisions and trigger entries both find a body through bodyToPush and push it from the
 * toucher's position; the first collision also starts the rise.
 */
#include "course/springPush.h"

#include "platform/Log.h"
#include "platform/Tween.h"

sy::Rigidbody* springPush::bodyToPush(sy::GameObject& toucher) const {
  // A set bikeBody decides the result alone: the toucher is not tried, even if no rigid body is
  // found on it.
  if (bikeBody) return bikeBody->getComponent<sy::Rigidbody>();
  return toucher.getComponentInParent<sy::Rigidbody>();
}

void springPush::onCollisionEnter(const sy::Collision& c) {
  // Placed before the gameObject check, so the pad rises even when the contact carries no object.
  if (colOnce) {
    sy::TweenArgs a;
    a.axis = sy::TweenAxis::Y;
    // The target is absolute, so a pad at y 3 goes to 13; colOnce keeps later contacts from adding
    // another 10.
    a.value = transform().position().y + 10;
    a.time = course::nonNegative(totalTime);
    a.delay = course::nonNegative(Delay);
    a.ease = "spring";
    sy::Tween::moveTo(&gameObject(), a);
    colOnce = false;
  }
  sy::log::debug("collision with Bouncer");
  if (!c.gameObject) return;
  if (sy::Rigidbody* rb = bodyToPush(*c.gameObject))
    rb->addExplosionForce(force, c.gameObject->transform().position(), 20);
}

void springPush::onTriggerEnter(sy::Collider& other) {
  sy::GameObject& o = other.gameObject();
  sy::log::debug(o.name());
  sy::log::debug("collision with Bouncer");
  if (sy::Rigidbody* rb = bodyToPush(o)) rb->addExplosionForce(5, o.transform().position(), 5);
}

SY_REGISTER(springPush) {
  t.field("bikeBody", &springPush::bikeBody)
      .field("force", &springPush::force)
      .field("totalTime", &springPush::totalTime)
      .field("Delay", &springPush::Delay)
      .field("colOnce", &springPush::colOnce);
}
