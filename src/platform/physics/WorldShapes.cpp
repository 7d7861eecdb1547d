// Collider shapes and the Bullet objects of static colliders.

#include "platform/physics/World.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace sy::phys {

namespace {

// NaN and infinity fail as well as zero and negatives.
bool positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

Vec3 colliderCenter(const Collider* c, ShapeKind k) {
  switch (k) {
    case ShapeKind::Box: return static_cast<const BoxCollider*>(c)->center;
    case ShapeKind::Sphere: return static_cast<const SphereCollider*>(c)->center;
    case ShapeKind::Capsule: return static_cast<const CapsuleCollider*>(c)->center;
    case ShapeKind::Wheel: return static_cast<const WheelCollider*>(c)->center;
    case ShapeKind::Mesh: return {};
  }
  return {};
}

// For Mesh and Wheel only the kind is filled in, so comparing two results cannot show that a mesh
// was changed.
ShapeParams readParams(const Collider* c, ShapeKind k) {
  ShapeParams p;
  p.kind = k;
  switch (k) {
    case ShapeKind::Box: {
      auto* b = static_cast<const BoxCollider*>(c);
      p.center = b->center;
      p.size = b->size;
      break;
    }
    case ShapeKind::Sphere: {
      auto* s = static_cast<const SphereCollider*>(c);
      p.center = s->center;
      p.radius = s->radius;
      break;
    }
    case ShapeKind::Capsule: {
      auto* s = static_cast<const CapsuleCollider*>(c);
      p.center = s->center;
      p.radius = s->radius;
      p.height = s->height;
      p.direction = s->direction;
      break;
    }
    case ShapeKind::Mesh:
    case ShapeKind::Wheel: break;
  }
  return p;
}

// ----------------------------------------------------------------- shapes

namespace {

// A triangle mesh, scaled; false when it has nothing to collide with.
template <class Bad>
bool buildMesh(Collider::Impl* c, const Vec3& s, Bad& bad) {
  const float tiny = 1e-5f;
  MeshFilter* mf = c->owner->gameObject().getComponent<MeshFilter>();
  if (!mf) return bad("needs a MeshFilter on its object");
  std::shared_ptr<const Mesh> mesh = mf->mesh();
  if (!mesh || mesh->indices.size() < 3 || mesh->positions.empty()) return bad("the mesh has no triangles");
  auto tris = std::make_unique<btTriangleMesh>();
  // Integer division drops an incomplete last triangle: 7 indices give 2 triangles.
  size_t n = mesh->indices.size() / 3;
  // Inverted bounds, so that the first vertex sets both ends.
  Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (size_t i = 0; i < n; ++i) {
    // The indices are checked before they are used to read positions. A bad one gives up the whole
    // mesh, not just its triangle.
    uint32_t ia = mesh->indices[i * 3], ib = mesh->indices[i * 3 + 1], ic = mesh->indices[i * 3 + 2];
    if (ia >= mesh->positions.size() || ib >= mesh->positions.size() || ic >= mesh->positions.size())
      return bad("the mesh has a triangle index out of range");
    Vec3 a = scale(mesh->positions[ia], s), b = scale(mesh->positions[ib], s), cc = scale(mesh->positions[ic], s);
    for (const Vec3& v : {a, b, cc})
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    tris->addTriangle(bt(a), bt(b), bt(cc), false);
  }
  // One extent above the limit is enough, so a flat mesh is accepted. A mesh shrunk to a point
  // fails without a log line, unlike the cases that go through bad.
  if (!(hi.x - lo.x > tiny || hi.y - lo.y > tiny || hi.z - lo.z > tiny)) return false;
  // The volume of the bounding box, not of the mesh. Flat axes count as tiny: a 2 by 3 plane gives
  // 2 * 3 * 0.00001 = 0.00006 rather than zero.
  c->volume = std::max(hi.x - lo.x, tiny) * std::max(hi.y - lo.y, tiny) * std::max(hi.z - lo.z, tiny);
  // The Bullet shape keeps a pointer to the triangle data instead of copying it, so c->triangles
  // must live at least as long as c->shape. Moving the unique_ptr below does not change the
  // address.
  c->shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
  c->triangles = std::move(tris);
  c->meshKeep = mesh;
  return true;
}

}  // namespace

// Returns whether the collider has a usable shape, reusing the present one when parameters and
// scale are unchanged. After a failure there is no shape left to reuse, so the next call tries
// again.
bool World::buildShape(Collider::Impl* c, const Vec3& s, bool allowMesh) {
  ShapeParams p = readParams(c->owner, c->shapeKind);
  if (c->shapeKind == ShapeKind::Mesh && c->shape && s == c->builtScale) return c->valid;
  if (c->shapeKind != ShapeKind::Mesh && c->shape && p == c->built && s == c->builtScale) return c->valid;
  // The old shape is parked rather than freed, because a Bullet object may still point at it until
  // flush empties the retired lists.
  retire(c);
  // Set before the checks, so that each early return below leaves the collider invalid. The
  // parameters are stored even when they are then rejected, which keeps pollCollider from seeing
  // them as a new edit.
  c->valid = false;
  c->built = p;
  c->builtScale = s;
  // Logs a message once for as long as it stays the same, however often the build is retried. A
  // successful build clears reported, so the same mistake made later is logged again.
  auto bad = [&](const std::string& what) {
    std::string msg = describe(*c->owner) + ": " + what;
    if (c->reported != msg) {
      log::error(msg);
      c->reported = msg;
    }
    return false;
  };
  const float tiny = 1e-5f;
  switch (c->shapeKind) {
    case ShapeKind::Box: {
      if (!positive(p.size.x) || !positive(p.size.y) || !positive(p.size.z)) return bad("size must be positive");
      // Bullet takes half extents: size (2, 4, 6) at scale (1, 0.5, 1) gives (1, 1, 3).
      Vec3 half = scale(p.size, s) * 0.5f;
      if (half.x < tiny || half.y < tiny || half.z < tiny) return false;  // scaled to nothing
      auto box = std::make_unique<btBoxShape>(bt(half));
      // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02, while 0.5
      // would give 0.1 and is held at 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      c->volume = 8.0f * half.x * half.y * half.z;
      c->shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere: {
      if (!positive(p.radius)) return bad("radius must be positive");
      // A sphere cannot be stretched, so under uneven scale it takes the largest axis.
      float r = p.radius * std::max({s.x, s.y, s.z});
      if (r < tiny) return false;
      c->volume = 4.0f / 3.0f * kPi * r * r * r;
      c->shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeKind::Capsule: {
      if (!positive(p.radius)) return bad("radius must be positive");
      if (!positive(p.height)) return bad("height must be positive");
      if (p.direction < 0 || p.direction > 2) return bad("direction must be 0 (x), 1 (y) or 2 (z)");
      int d = p.direction;
      // The radius follows the larger of the two axes across the capsule, the height the axis
      // along it.
      float other = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = p.radius * other;
      float h = p.height * s[d];
      if (r < tiny || h < tiny) return false;
      // Bullet's capsule height leaves out the two round caps. Height 2 with radius 0.5 gives a
      // cylinder of 1; height 0.5 with the same radius gives 0, which is a sphere taller than the
      // height asked for.
      float cyl = std::max(0.0f, h - 2.0f * r);
      c->volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
      if (d == 0)
        c->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (d == 1)
        c->shape = std::make_unique<btCapsuleShape>(r, cyl);
      else
        c->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case ShapeKind::Mesh:
      if (!allowMesh) return false;
      if (!buildMesh(c, s, bad)) return false;
      break;
    case ShapeKind::Wheel: return false;
  }
  // colliderAt reads this pointer back from a compound's child to find the collider that was hit.
  c->shape->setUserPointer(c);
  c->valid = true;
  c->reported.clear();
  return true;
}

// --------------------------------------------------------- static objects

void World::placeStatic(Collider::Impl* c) {
  GameObject& go = c->owner->gameObject();
  Transform& t = go.transform();
  Vec3 s = absScale(t.lossyScale());
  // syncStatic compares this with the transform's current version to see whether the object has
  // moved since.
  c->version = t.version();
  if (!buildShape(c, s, true)) {
    c->inWorld = false;
    return;
  }
  Vec3 pos = t.transformPoint(colliderCenter(c->owner, c->shapeKind));
  Quat rot = t.rotation();
  if (!isFinite(pos) || !isFinite(rot)) {
    log::error(describe(*c->owner) + ": its object's pose is not finite; the collider is left out");
    c->inWorld = false;
    return;
  }
  btTransform xf(bt(rot), bt(pos));
  // Bullet gets the address of this holder as the user pointer below, so it lives inside the
  // collider's own record and must outlast c->object.
  c->holder = Holder{};
  c->holder.collider = c;
  c->holder.layers = 1u << c->layer;
  if (c->trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c->shape.get());
    o->setWorldTransform(xf);
    o->setInterpolationWorldTransform(xf);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->forceActivationState(c->moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c->holder.kind = Kind::Trigger;
    c->object = std::move(o);
  } else {
    // Mass 0 is what makes a rigid body static in Bullet, so it needs neither inertia nor a motion
    // state.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c->shape.get(), btVector3(0, 0, 0));
    ci.m_startWorldTransform = xf;
    ci.m_friction = c->material.dynamicFriction;
    ci.m_restitution = c->material.bounciness;
    auto rb = std::make_unique<btRigidBody>(ci);
    // Done before the body is added, because Bullet sorts bodies into static and non-static when
    // they enter the world.
    if (c->moving) {
      rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    c->holder.kind = Kind::Solid;
    c->object = std::move(rb);
  }
  c->holder.obj = c->object.get();
  c->object->setUserPointer(&c->holder);
  addObject(c->object.get(), !c->trigger);
  if (c->moving && !c->trigger) c->object->forceActivationState(DISABLE_DEACTIVATION);
  c->inWorld = true;
}

// The object must leave the Bullet world before it is freed, or the world would keep a dangling
// pointer. The upcast tells a rigid body from a plain trigger object, as the two are removed by
// different calls.
void World::removeOwnObject(Collider::Impl* c) {
  if (c->object) {
    if (c->inWorld || c->object->getBroadphaseHandle())
      removeObject(c->object.get(), btRigidBody::upcast(c->object.get()) != nullptr);
    c->object.reset();
  }
  // For a collider that belongs to a body the flag is left as it is, since only its own object
  // went away.
  if (!c->body) c->inWorld = false;
}

// Group 1 with mask -1 lets all these objects through Bullet's group test; the layers are kept in
// the holder instead.
void World::addObject(btCollisionObject* o, bool isRigid) {
  if (isRigid)
    dyn_->addRigidBody(static_cast<btRigidBody*>(o), 1, -1);
  else
    dyn_->addCollisionObject(o, 1, -1);
}

// An object without a broadphase handle is not in the world, so a repeated removal does nothing.
void World::removeObject(btCollisionObject* o, bool isRigid) {
  if (!dyn_ || !o->getBroadphaseHandle()) return;
  if (isRigid)
    dyn_->removeRigidBody(static_cast<btRigidBody*>(o));
  else
    dyn_->removeCollisionObject(o);
  endPredictedContacts(o);
}

// Contacts predicted for a fast body are kept outside the pair cache and let
// go only at the next step, when a removed object may already be freed: end
// the ones a removal leaves now, while the object still exists.
void World::endPredictedContacts(const btCollisionObject* o) {
  // Clearing empties a manifold but leaves it in the dispatcher's list, so the indices stay valid
  // during the loop.
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getBody0() == o || m->getBody1() == o) m->clearManifold();
  }
}

// Drops the cached collision data of the object's pairs but keeps the pairs themselves, so
// contacts are worked out afresh. pollCollider needs this when a layer changes while the object
// stays in place.
void World::cleanPairs(btCollisionObject* o) {
  if (o && o->getBroadphaseHandle())
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
}

// ------------------------------------------------------------------ bodies
}  // namespace sy::phys
