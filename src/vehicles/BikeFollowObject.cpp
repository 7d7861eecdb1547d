#include "vehicles/BikeFollowObject.h"

#include "platform/Engine.h"

void BikeFollowObject::fixedUpdate() {
  static const std::string kPlayer = "Player";
  sy::GameObject* p = player_.get();
  if (!p || !p->compareTag(kPlayer) || !p->activeInHierarchy()) {
    p = sy::Engine::get().findWithTag(kPlayer);
    player_ = p;
  }
  if (p) transform().setPosition(p->transform().position() + sy::Vec3(0, 0.5f, 0));
}

SY_REGISTER(BikeFollowObject) {}
