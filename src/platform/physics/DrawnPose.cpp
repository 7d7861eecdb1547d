// Drawn poses: bodies drawn between their last two physics steps.

#include "platform/Engine.h"
#include "platform/physics/World.h"

namespace sy {

using phys::World;

namespace {
bool gInterpolate = true;
}

void Physics::setInterpolation(bool on) { gInterpolate = on; }
bool Physics::interpolation() { return gInterpolate; }

bool Physics::drawnPose(const Rigidbody& body, Vec3& position, Quat& rotation) {
  const Rigidbody::Impl* b = body.impl();
  if (!gInterpolate || !b || !b->inWorld || b->kinematic) return false;
  // Only a body the very last step moved; one that slept through it stands still.
  if (b->drawStep < 0 || b->drawStep != World::get().steps()) return false;
  const Transform& t = body.transform();
  // Moved by code since: drawn where the code put it.
  if (!(t.position() == b->drawToPos) || !(t.rotation() == b->drawToRot)) return false;
  const float f = Engine::get().stepFraction();
  position = lerpUnclamped(b->drawFromPos, b->drawToPos, f);
  rotation = slerp(b->drawFromRot, b->drawToRot, f);
  return true;
}

Vec3 Physics::drawnPosition(const GameObject& o) {
  for (const GameObject* a = &o; a; a = a->parent()) {
    const Rigidbody* rb = a->getComponent<Rigidbody>();
    if (!rb) continue;
    Vec3 p;
    Quat q;
    if (!drawnPose(*rb, p, q)) break;
    if (a == &o) return p;
    // Carried along: the same move as the body, applied to this object.
    const Transform& bt = a->transform();
    return p + q * (bt.rotation().inverse() * (o.transform().position() - bt.position()));
  }
  return o.transform().position();
}

}  // namespace sy
