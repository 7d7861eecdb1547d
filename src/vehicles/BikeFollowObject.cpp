/*
 * Moves its object to the tagged vehicle twice over: to the physics position in each step, then to
 * the drawn position late in the frame. Both go through player(), which caches the vehicle.
 */
#include "vehicles/BikeFollowObject.h"

#include "platform/Engine.h"
#include "platform/Physics.h"

sy::GameObject* BikeFollowObject::player() {
  static const std::string kPlayer = "Player";
  sy::GameObject* p = player_.get();
  // A vehicle that is gone, retagged or inactive triggers a new search; a failed search stores
  // null, so the next call tries again.
  if (!p || !p->compareTag(kPlayer) || !p->activeInHierarchy()) {
    p = sy::Engine::get().findWithTag(kPlayer);
    player_ = p;
  }
  return p;
}

void BikeFollowObject::fixedUpdate() {
  if (sy::GameObject* p = player()) transform().setPosition(p->transform().position() + sy::Vec3(0, 0.5f, 0));
}

void BikeFollowObject::lateUpdate() {
  // Drawn over the vehicle where the vehicle is drawn, between physics steps.
  if (sy::GameObject* p = player()) transform().setPosition(sy::Physics::drawnPosition(*p) + sy::Vec3(0, 0.5f, 0));
}

SY_REGISTER(BikeFollowObject) {}
