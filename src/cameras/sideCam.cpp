/*
 * Starts the camera at the target plus offset, then each late update eases x and y toward that
 * point and copies z outright.
 */
#include "cameras/sideCam.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Physics.h"

SY_REGISTER(sideCam) {
  t.field("target", &sideCam::target)
      .field("offset", &sideCam::offset)
      .field("follow", &sideCam::follow)
      .field("heightFollow", &sideCam::heightFollow)
      .field("lowest", &sideCam::lowest);
}

void sideCam::start() {
  if (!target) target = sy::Engine::get().findWithTag("Player");
  if (target) transform().setPosition(target->transform().position() + offset);
}

void sideCam::lateUpdate() {
  if (!target) return;
  const float dt = sy::Time::deltaTime();
  // Where the bike is drawn, between physics steps, or the view jerks against it.
  const sy::Vec3 want = sy::Physics::drawnPosition(*target) + offset;
  sy::Vec3 p = transform().position();
  // With follow 6 and a 0.02 s frame, 12% of the gap closes; the cap at 1 stops a long frame from
  // overshooting.
  p.x += (want.x - p.x) * std::min(1.0f, follow * dt);
  p.y += (want.y - p.y) * std::min(1.0f, heightFollow * dt);
  p.y = std::max(p.y, lowest);
  p.z = want.z;
  transform().setPosition(p);
}
