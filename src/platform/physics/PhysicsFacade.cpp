// The Physics facade the game calls.

#include <algorithm>

#include "platform/Camera.h"
#include "platform/physics/World.h"

namespace sy {

using phys::World;

// ------------------------------------------------------------------ facade

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Vec3 Physics::gravity() { return World::get().gravity(); }
void Physics::setGravity(const Vec3& g) { World::get().setGravity(g); }

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
  World& w = World::get();
  // World::raycast does not flush by itself, so each query made through the facade does it first.
  w.flush(false);
  World::RayFilter f;
  f.layerMask = layerMask;
  return w.raycast(origin, direction, maxDistance, f, hit);
}

// For callers that only ask whether something is in the way; the hit is found in full and dropped.
bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  return raycast(origin, direction, hit, maxDistance, layerMask);
}

// Hits come nearest first; the list is empty on a miss or an unusable ray.
std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask) {
  World& w = World::get();
  w.flush(false);
  return w.raycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

// Without a main camera `ray` is left untouched.
bool Physics::cameraRay(Vec2 screenPoint, Ray& ray) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  ray = cam->screenPointToRay(screenPoint);
  return true;
}

// False means either no main camera or no hit; `hit` is written only on a hit.
bool Physics::raycastFromCamera(Vec2 screenPoint, RaycastHit& hit, float maxDistance, int layerMask) {
  Ray ray;
  if (!cameraRay(screenPoint, ray)) return false;
  return raycast(ray, hit, maxDistance, layerMask);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) { World::get().ignoreLayers(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return World::get().ignored(a, b); }
int Physics::objectCount() { return World::get().objectCount(); }
Physics::Work Physics::work() {
  Work w;
  btDiscreteDynamicsWorld* dyn = World::get().dynamics();
  if (!dyn) return w;
  btDispatcher* d = dyn->getDispatcher();
  w.manifolds = d->getNumManifolds();
  w.manifoldRoom = World::get().manifoldRoom();
  // Manifolds without contact points count as manifolds but not as pairs: three of them with 4, 0
  // and 2 points give 2 pairs and 6 contacts.
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    int n = d->getManifoldByIndexInternal(i)->getNumContacts();
    if (n > 0) ++w.pairs;
    w.contacts += n;
  }
  const btCollisionObjectArray& objs = dyn->getCollisionObjectArray();
  // The upcast is null for objects that are not rigid bodies, and bodies without inverse mass are
  // left out because they cannot be moved by forces.
  for (int i = 0; i < objs.size(); ++i)
    if (const btRigidBody* rb = btRigidBody::upcast(objs[i]); rb && rb->getInvMass() > 0 && rb->isActive())
      ++w.awakeBodies;
  return w;
}
long Physics::stepCount() { return World::get().steps(); }
// The namespace is needed: the bare name would find this member and call itself without end.
long Physics::libraryHeapBlocks() { return phys::libraryHeapBlocks(); }

}  // namespace sy
