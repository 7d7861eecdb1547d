#include "vehicles/BikeFollowObject.h"

#include "platform/Engine.h"

void BikeFollowObject::fixedUpdate() {
  sy::GameObject* player = sy::Engine::get().findWithTag("Player");
  if (player) transform().setPosition(player->transform().position() + sy::Vec3(0, 0.5f, 0));
}

SY_REGISTER(BikeFollowObject) {}
