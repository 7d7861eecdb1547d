#include "platform/physics/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Log.h"

namespace sy::phys {

namespace {

// Bullet's world with the clamps and freezes of our bodies hooked in between
// the solver and the position update.
class DynWorld : public btDiscreteDynamicsWorld {
 public:
  DynWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c, World* w)
      : btDiscreteDynamicsWorld(d, b, s, c), owner_(w) {}
  // A static body turned kinematic must take part in the kinematic updates.
  void makeNonStatic(btRigidBody* rb) {
    if (m_nonStaticRigidBodies.findLinearSearch(rb) == m_nonStaticRigidBodies.size())
      m_nonStaticRigidBodies.push_back(rb);
  }

 protected:
  void integrateTransforms(btScalar dt) override {
    owner_->beforeIntegrate();
    btDiscreteDynamicsWorld::integrateTransforms(dt);
    owner_->afterIntegrate();
  }

 private:
  World* owner_;
};

// Which pairs may ever touch: never two static ones, never parts of one body,
// wheel probes only with triggers.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Holder* h0 = holderOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Holder* h1 = holderOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!h0 || !h1)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (!h0->body && !h1->body) return false;
    if (h0->body && h0->body == h1->body) return false;
    if (h0->kind == Kind::Probe) return h1->kind == Kind::Trigger;
    if (h1->kind == Kind::Probe) return h0->kind == Kind::Trigger;
    return true;
  }
};

bool responds(const Holder* h) { return h->kind == Kind::Body || h->kind == Kind::Solid; }
bool movable(const Holder* h) { return h->kind == Kind::Body && h->body && !h->body->kinematic; }

void clearPair(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  btManifoldArray arr;
  pair.m_algorithm->getAllContactManifolds(arr);
  for (int i = 0; i < arr.size(); ++i)
    if (arr[i]->getNumContacts() > 0) arr[i]->clearManifold();
}

// The rules that may change at run time: the layer matrix and kinematic flags.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Pairs at rest are Bullet's to skip, and cost us nothing.
  if (!d.needsCollision(o0, o1)) return;
  Holder* h0 = holderOf(o0);
  Holder* h1 = holderOf(o1);
  if (h0 && h1) {
    bool skip = !World::get().layersCollide(h0->layers, h1->layers);
    if (!skip && responds(h0) && responds(h1) && !movable(h0) && !movable(h1)) skip = true;
    if (skip) {
      clearPair(pair);
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

bool childPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ca = static_cast<Collider::Impl*>(a->getUserPointer());
  auto* cb = static_cast<Collider::Impl*>(b->getUserPointer());
  if (!ca || !cb) return true;
  return World::get().layersCollide(1u << ca->layer, 1u << cb->layer);
}

const PhysicMaterial* materialOf(const btCollisionObjectWrapper* w) {
  if (auto* c = static_cast<Collider::Impl*>(w->getCollisionShape()->getUserPointer())) return &c->material;
  Holder* h = holderOf(w->getCollisionObject());
  return h && h->collider ? &h->collider->material : nullptr;
}

// Bodies whose colliders differ in material: per-point friction and bounce.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
  const PhysicMaterial* m0 = materialOf(w0);
  const PhysicMaterial* m1 = materialOf(w1);
  if (m0 && m1) {
    cp.m_combinedFriction = (m0->dynamicFriction + m1->dynamicFriction) * 0.5f;
    cp.m_combinedRestitution = (m0->bounciness + m1->bounciness) * 0.5f;
  }
  return true;
}

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

void onStarted(btPersistentManifold* const& m) {
  if (holderOf(m->getBody0()) && holderOf(m->getBody1())) World::get().manifoldStarted(m);
}
void onEnded(btPersistentManifold* const& m) {
  if (holderOf(m->getBody0()) && holderOf(m->getBody1())) World::get().manifoldEnded(m);
}

Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finite(const btTransform& t) {
  return finite(t.getOrigin()) && finite(t.getBasis()[0]) && finite(t.getBasis()[1]) && finite(t.getBasis()[2]);
}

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

bool positive(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

Holder* holderOf(const btCollisionObject* o) { return o ? static_cast<Holder*>(o->getUserPointer()) : nullptr; }

std::string describe(const Component& c) { return c.typeName() + " on '" + c.name() + "'"; }

World& World::get() {
  // Never destroyed: components may still leave the world during static destruction.
  static World* w = new World;
  return *w;
}

// ------------------------------------------------------------------ set-up

void World::recreate() {
  manifolds_.clear();
  started_.clear();
  pairs_.clear();
  lapsed_.clear();
  dyn_.reset();
  solver_.reset();
  filter_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();

  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(nearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn_ = std::make_unique<DynWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), this);
  dyn_->setGravity(bt(gravity_));
  // Static objects keep their bounds until we move them.
  dyn_->setForceUpdateAllAabbs(false);

  gContactStartedCallback = onStarted;
  gContactEndedCallback = onEnded;
  gContactAddedCallback = contactAdded;
  gCalculateCombinedFrictionCallback = averageFriction;
  gCalculateCombinedRestitutionCallback = averageRestitution;
  gCompoundChildShapePairCallback = childPairCallback;
  gCompoundCompoundChildShapePairCallback = childPairCallback;

  nextSerial_ = 0;
  fresh_ = true;
}

void World::install() {
  gravity_ = {0, -9.81f, 0};
  for (auto& m : ignoreMask_) m = 0;
  anyIgnored_ = false;
  steps_ = 0;
  if (registeredCount() == 0 || !dyn_) {
    recreate();
  } else {
    dyn_->setGravity(bt(gravity_));
    for (Rigidbody::Impl* b : bodies_)
      if (b->rb) applyFlags(b);
  }
  structureSeen_ = 0;
  membershipDirty_ = true;
}

// ------------------------------------------------------------ registration

void World::addCollider(Collider::Impl* c) {
  if (!dyn_ || (registeredCount() == 0 && !fresh_)) recreate();
  fresh_ = false;
  c->serial = ++nextSerial_;
  c->registered = true;
  c->resolved = false;
  c->body = nullptr;
  c->trigger = c->owner->isTrigger;
  c->layer = c->owner->gameObject().layer();
  c->material = c->owner->material;
  c->reported.clear();
  colliders_.push_back(c);
  if (c->trigger) ++triggerCount_;
  if (!c->watched) {
    c->watched = &c->owner->gameObject();
    c->watched->addPhysicsWatch(1);
  }
  membershipDirty_ = true;
}

void World::removeCollider(Collider::Impl* c) {
  if (!c->registered) return;
  if (Rigidbody::Impl* b = c->body) {
    auto& list = c->trigger ? b->triggers : b->solids;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    markDirty(b);
  }
  removeOwnObject(c);
  if (c->trigger) --triggerCount_;
  if (c->watched) {
    c->watched->addPhysicsWatch(-1);
    c->watched = nullptr;
  }
  c->body = nullptr;
  c->registered = false;
  c->valid = false;
  // Keep the shape alive until its body has rebuilt without it.
  retire(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void World::addBody(Rigidbody::Impl* b) {
  if (!dyn_ || (registeredCount() == 0 && !fresh_)) recreate();
  fresh_ = false;
  b->serial = ++nextSerial_;
  b->registered = true;
  markDirty(b);
  bodies_.push_back(b);
  if (!b->watched) {
    b->watched = &b->owner->gameObject();
    b->watched->addPhysicsWatch(1);
  }
  membershipDirty_ = true;
}

void World::removeBody(Rigidbody::Impl* b) {
  if (!b->registered) return;
  auto joints = b->joints;
  for (Joint::Impl* j : joints) unformJoint(j);
  b->joints.clear();
  if (b->rb && b->inWorld) {
    b->velocity = sv(b->rb->getLinearVelocity());
    b->angularVelocity = sv(b->rb->getAngularVelocity());
  }
  // Its colliders and wheels find their new owner at the next flush.
  for (Collider::Impl* c : b->solids) {
    c->body = nullptr;
    c->resolved = false;
  }
  for (Collider::Impl* c : b->triggers) {
    removeOwnObject(c);
    c->body = nullptr;
    c->resolved = false;
  }
  for (WheelCollider::Impl* w : b->wheels) {
    w->body = nullptr;
    if (w->probe && w->probeInWorld) {
      removeObject(w->probe.get(), false);
      w->probeInWorld = false;
    }
  }
  b->solids.clear();
  b->triggers.clear();
  b->wheels.clear();
  removeBodyObject(b);
  b->registered = false;
  if (b->watched) {
    b->watched->addPhysicsWatch(-1);
    b->watched = nullptr;
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  writeOrder_.erase(std::remove(writeOrder_.begin(), writeOrder_.end(), b), writeOrder_.end());
  membershipDirty_ = true;
}

void World::addWheel(WheelCollider::Impl* w) {
  if (!dyn_ || (registeredCount() == 0 && !fresh_)) recreate();
  fresh_ = false;
  Collider::Impl* base = w->owner->impl();
  base->serial = ++nextSerial_;
  base->registered = true;
  base->body = nullptr;
  base->layer = w->owner->gameObject().layer();
  w->registered = true;
  w->body = nullptr;
  w->reported.clear();
  w->grounded = false;
  w->groundSerial = 0;
  w->groundHolder = nullptr;
  wheels_.push_back(w);
  membershipDirty_ = true;
}

void World::removeWheel(WheelCollider::Impl* w) {
  if (!w->registered) return;
  if (w->body) {
    auto& l = w->body->wheels;
    l.erase(std::remove(l.begin(), l.end(), w), l.end());
  }
  if (w->probe && w->probeInWorld) removeObject(w->probe.get(), false);
  w->probeInWorld = false;
  w->body = nullptr;
  w->registered = false;
  w->grounded = false;
  w->owner->impl()->registered = false;
  w->owner->impl()->body = nullptr;
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
}

void World::addJoint(Joint::Impl* j) {
  j->registered = true;
  j->reportedNoBody = j->reportedNoConnected = false;
  j->broken = false;
  joints_.push_back(j);
}

void World::removeJoint(Joint::Impl* j) {
  if (!j->registered) return;
  unformJoint(j);
  j->registered = false;
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

// ---------------------------------------------------------------- settings

void World::setGravity(const Vec3& g) {
  if (!isFinite(g)) {
    log::error("Physics: gravity must be finite; it stays as it was");
    return;
  }
  if (g == gravity_) return;
  gravity_ = g;
  if (!dyn_) return;
  dyn_->setGravity(bt(g));
  for (Rigidbody::Impl* b : bodies_)
    if (b->rb && b->inWorld && !b->kinematic) {
      applyFlags(b);
      b->rb->activate(true);
    }
}

void World::ignoreLayers(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::error("Physics: layer " + std::to_string(a < 0 || a > 31 ? a : b) + " is not between 0 and 31");
    return;
  }
  bool was = ignored(a, b);
  if (ignore) {
    ignoreMask_[a] |= 1u << b;
    ignoreMask_[b] |= 1u << a;
  } else {
    ignoreMask_[a] &= ~(1u << b);
    ignoreMask_[b] &= ~(1u << a);
  }
  anyIgnored_ = false;
  for (uint32_t m : ignoreMask_) anyIgnored_ = anyIgnored_ || m != 0;
  if (was == ignore || !dyn_) return;
  // Contacts already made follow the new rule at once.
  btCollisionObjectArray& objs = dyn_->getCollisionObjectArray();
  for (int i = 0; i < objs.size(); ++i) {
    Holder* h = holderOf(objs[i]);
    if (h && (h->layers & ((1u << a) | (1u << b)))) {
      cleanPairs(objs[i]);
      if (movable(h)) objs[i]->activate(true);
    }
  }
}

bool World::ignored(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (ignoreMask_[a] >> b) & 1u;
}

// ------------------------------------------------------------- membership

void World::resolveMembership() {
  membershipDirty_ = false;
  std::unordered_map<const GameObject*, Rigidbody::Impl*> byObject;
  byObject.reserve(bodies_.size() * 2);
  for (Rigidbody::Impl* b : bodies_) byObject.emplace(&b->owner->gameObject(), b);
  auto bodyAbove = [&](const GameObject* o) -> Rigidbody::Impl* {
    if (byObject.empty()) return nullptr;
    for (; o; o = o->parent())
      if (auto it = byObject.find(o); it != byObject.end()) return it->second;
    return nullptr;
  };

  for (Collider::Impl* c : colliders_) {
    Rigidbody::Impl* nb = bodyAbove(&c->owner->gameObject());
    if (!c->resolved || nb != c->body) attachCollider(c, nb);
    c->resolved = true;
  }
  for (WheelCollider::Impl* w : wheels_) {
    Rigidbody::Impl* nb = bodyAbove(&w->owner->gameObject());
    if (nb != w->body) {
      if (w->body) {
        auto& l = w->body->wheels;
        l.erase(std::remove(l.begin(), l.end(), w), l.end());
      }
      if (w->probe && w->probeInWorld) {
        removeObject(w->probe.get(), false);
        w->probeInWorld = false;
      }
      w->body = nb;
      w->owner->impl()->body = nb;
      w->grounded = false;
      w->groundSerial = 0;
      w->groundHolder = nullptr;
      if (nb) {
        auto& l = nb->wheels;
        auto at = std::lower_bound(l.begin(), l.end(), w, [](WheelCollider::Impl* x, WheelCollider::Impl* y) {
          return x->owner->impl()->serial < y->owner->impl()->serial;
        });
        l.insert(at, w);
      }
    }
    if (!nb) {
      std::string msg = describe(*w->owner) + ": no Rigidbody on its object or above it; the wheel does nothing";
      if (w->reported != msg) {
        log::error(msg);
        w->reported = msg;
      }
    } else if (w->reported.find("no Rigidbody") != std::string::npos) {
      w->reported.clear();
    }
  }
  anyConstrained_ = false;
  for (Rigidbody::Impl* b : bodies_) {
    b->bodyBelow = false;
    anyConstrained_ = anyConstrained_ || b->constraints != 0;
  }
  for (Rigidbody::Impl* b : bodies_) {
    int depth = 0;
    for (const GameObject* o = b->owner->gameObject().parent(); o; o = o->parent()) {
      ++depth;
      if (auto it = byObject.find(o); it != byObject.end()) it->second->bodyBelow = true;
    }
    b->depth = depth;
  }
  writeOrder_ = bodies_;
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](const Rigidbody::Impl* a, const Rigidbody::Impl* b) { return a->depth < b->depth; });
  // Joints whose bodies moved elsewhere form again.
  for (Joint::Impl* j : joints_)
    if (j->constraint) {
      Rigidbody* own = j->owner->gameObject().getComponent<Rigidbody>();
      Rigidbody* other = j->owner->connectedBody.get();
      if (!own || own->impl() != j->a || !other || other->impl() != j->b) unformJoint(j);
    }
}

void World::attachCollider(Collider::Impl* c, Rigidbody::Impl* nb) {
  if (Rigidbody::Impl* old = c->body) {
    auto& list = c->trigger ? old->triggers : old->solids;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    markDirty(old);
  }
  removeOwnObject(c);
  c->body = nb;
  if (nb) {
    auto& list = c->trigger ? nb->triggers : nb->solids;
    auto at = std::lower_bound(list.begin(), list.end(), c,
                               [](const Collider::Impl* x, const Collider::Impl* y) { return x->serial < y->serial; });
    list.insert(at, c);
    markDirty(nb);
  } else {
    placeStatic(c);
  }
}

// ----------------------------------------------------------------- shapes

bool World::buildShape(Collider::Impl* c, const Vec3& s, bool allowMesh) {
  ShapeParams p = readParams(c->owner, c->shapeKind);
  if (c->shapeKind == ShapeKind::Mesh && c->shape && s == c->builtScale) return c->valid;
  if (c->shapeKind != ShapeKind::Mesh && c->shape && p == c->built && s == c->builtScale) return c->valid;
  retire(c);
  c->valid = false;
  c->built = p;
  c->builtScale = s;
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
      Vec3 half = scale(p.size, s) * 0.5f;
      if (half.x < tiny || half.y < tiny || half.z < tiny) return false;  // scaled to nothing
      auto box = std::make_unique<btBoxShape>(bt(half));
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      c->volume = 8.0f * half.x * half.y * half.z;
      c->shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere: {
      if (!positive(p.radius)) return bad("radius must be positive");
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
      float other = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = p.radius * other;
      float h = p.height * s[d];
      if (r < tiny || h < tiny) return false;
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
    case ShapeKind::Mesh: {
      if (!allowMesh) return false;
      MeshFilter* mf = c->owner->gameObject().getComponent<MeshFilter>();
      if (!mf) return bad("needs a MeshFilter on its object");
      std::shared_ptr<const Mesh> mesh = mf->mesh();
      if (!mesh || mesh->indices.size() < 3 || mesh->positions.empty()) return bad("the mesh has no triangles");
      auto tris = std::make_unique<btTriangleMesh>();
      size_t n = mesh->indices.size() / 3;
      Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
      for (size_t i = 0; i < n; ++i) {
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
      if (!(hi.x - lo.x > tiny || hi.y - lo.y > tiny || hi.z - lo.z > tiny)) return false;
      c->volume = std::max(hi.x - lo.x, tiny) * std::max(hi.y - lo.y, tiny) * std::max(hi.z - lo.z, tiny);
      c->shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
      c->triangles = std::move(tris);
      c->meshKeep = mesh;
      break;
    }
    case ShapeKind::Wheel: return false;
  }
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
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c->shape.get(), btVector3(0, 0, 0));
    ci.m_startWorldTransform = xf;
    ci.m_friction = c->material.dynamicFriction;
    ci.m_restitution = c->material.bounciness;
    auto rb = std::make_unique<btRigidBody>(ci);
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

void World::removeOwnObject(Collider::Impl* c) {
  if (c->object) {
    if (c->inWorld || c->object->getBroadphaseHandle())
      removeObject(c->object.get(), btRigidBody::upcast(c->object.get()) != nullptr);
    c->object.reset();
  }
  if (!c->body) c->inWorld = false;
}

void World::addObject(btCollisionObject* o, bool isRigid) {
  if (isRigid)
    dyn_->addRigidBody(static_cast<btRigidBody*>(o), 1, -1);
  else
    dyn_->addCollisionObject(o, 1, -1);
}

void World::removeObject(btCollisionObject* o, bool isRigid) {
  if (!dyn_ || !o->getBroadphaseHandle()) return;
  if (isRigid)
    dyn_->removeRigidBody(static_cast<btRigidBody*>(o));
  else
    dyn_->removeCollisionObject(o);
}

void World::cleanPairs(btCollisionObject* o) {
  if (o && o->getBroadphaseHandle())
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
}

// ------------------------------------------------------------------ bodies

btTransform World::bodyFrame(const Rigidbody::Impl* b) const {
  const Transform& t = b->owner->transform();
  Quat q = t.rotation();
  return btTransform(bt(q), bt(t.position() + q * b->comOffset));
}

void World::rebuildBody(Rigidbody::Impl* b) {
  b->dirty = false;
  GameObject& go = b->owner->gameObject();
  Transform& t = go.transform();
  Vec3 bscale = absScale(t.lossyScale());
  Vec3 pos = t.position();
  Quat rot = t.rotation();
  if (!isFinite(pos) || !isFinite(rot)) {
    log::error(describe(*b->owner) + ": its object's pose is not finite; the body waits for a valid one");
    markDirty(b);
    return;
  }
  Quat inv = rot.inverse();
  uint64_t bodyVersion = t.version();

  struct Part {
    Collider::Impl* c;
    Vec3 rel;
    Quat relRot;
  };
  std::vector<Part> parts;
  auto place = [&](Collider::Impl* c) -> bool {
    Transform& ct = c->owner->transform();
    if (!buildShape(c, absScale(ct.lossyScale()), true)) return false;
    Vec3 wc = ct.transformPoint(colliderCenter(c->owner, c->shapeKind));
    c->centerInBody = inv * (wc - pos);
    c->rotationInBody = (inv * ct.rotation()).normalized();
    c->version = ct.version() - bodyVersion;
    return true;
  };
  for (Collider::Impl* c : b->solids) {
    if (!place(c)) {
      c->inWorld = false;
      continue;
    }
    if (c->shapeKind == ShapeKind::Mesh && !b->kinematic) {
      std::string msg = describe(*c->owner) + ": a mesh collider works only without a Rigidbody or on a kinematic one";
      if (c->reported != msg) {
        log::error(msg);
        c->reported = msg;
      }
      c->inWorld = false;
      continue;
    }
    parts.push_back({c, c->centerInBody, c->rotationInBody});
  }

  // Centre of mass.
  Vec3 d;
  if (b->comExplicit) {
    d = scale(b->comLocal, bscale);
  } else {
    float vol = 0;
    Vec3 acc;
    for (auto& p : parts) {
      vol += p.c->volume;
      acc += p.rel * p.c->volume;
    }
    if (vol > 0) d = acc / vol;
  }
  b->comOffset = d;

  // Shape: a lone collider at the centre of mass is used as it is.
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  auto nearlyIdentity = [](const Quat& q) {
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f;
  };
  bool plain = parts.size() == 1 && (parts[0].rel - d).sqrMagnitude() < 1e-12f && nearlyIdentity(parts[0].relRot);
  if (plain) {
    shape = parts[0].c->shape.get();
    parts[0].c->local.setIdentity();
  } else if (parts.empty()) {
    if (!b->empty) b->empty = std::make_unique<btCompoundShape>(false);
    shape = b->empty.get();
  } else {
    compound = std::make_unique<btCompoundShape>(parts.size() > 4, static_cast<int>(parts.size()));
    for (auto& p : parts) {
      btTransform lt(bt(p.relRot), bt(p.rel - d));
      p.c->local = lt;
      compound->addChildShape(lt, p.c->shape.get());
    }
    shape = compound.get();
  }

  // Mass properties: inertia diagonal in the object's axes.
  Vec3 inertia;
  float mass = b->mass;
  if (plain) {
    btVector3 li;
    shape->calculateLocalInertia(mass, li);
    inertia = sv(li);
  } else if (parts.empty()) {
    inertia = Vec3(0.1f, 0.1f, 0.1f) * mass;
  } else {
    float vol = 0;
    for (auto& p : parts) vol += p.c->volume;
    for (auto& p : parts) {
      float mi = vol > 0 ? mass * p.c->volume / vol : mass / static_cast<float>(parts.size());
      btVector3 li;
      p.c->shape->calculateLocalInertia(mi, li);
      btMatrix3x3 r(bt(p.relRot));
      Vec3 off = p.rel - d;
      float o2 = off.sqrMagnitude();
      for (int k = 0; k < 3; ++k) {
        float v = 0;
        for (int j = 0; j < 3; ++j) v += r[k][j] * r[k][j] * li[j];
        inertia[k] += v + mi * (o2 - off[k] * off[k]);
      }
    }
  }
  for (int k = 0; k < 3; ++k)
    if (!(inertia[k] > 1e-6f * mass)) inertia[k] = std::max(1e-6f * mass, 1e-9f);
  b->inertia = inertia;

  // Materials: one for the object unless its colliders differ.
  bool mixed = false;
  PhysicMaterial mat = parts.empty() ? PhysicMaterial{} : parts[0].c->material;
  uint32_t layers = 0;
  for (auto& p : parts) {
    mixed = mixed || !(p.c->material == mat);
    layers |= 1u << p.c->layer;
    p.c->inWorld = true;
  }
  if (parts.empty()) layers = 1u << go.layer();

  btTransform frame(bt(rot), bt(pos + rot * d));
  if (!b->rb) {
    btRigidBody::btRigidBodyConstructionInfo ci(b->kinematic ? 0 : mass, nullptr, shape,
                                                b->kinematic ? btVector3(0, 0, 0) : bt(inertia));
    ci.m_startWorldTransform = frame;
    b->rb = std::make_unique<btRigidBody>(ci);
    b->holder = Holder{};
    b->holder.kind = Kind::Body;
    b->holder.body = b;
    b->holder.obj = b->rb.get();
    b->rb->setUserPointer(&b->holder);
    b->rb->setSleepingThresholds(0.1f, 0.1f);
    // A body taken out of a moving one goes on with that motion.
    Vec3 v = b->velocity, w = b->angularVelocity;
    if (!b->velocitySet) {
      for (const GameObject* o = go.parent(); o; o = o->parent()) {
        Rigidbody* r = o->getComponent<Rigidbody>();
        if (r && r->impl()->rb && r->impl()->inWorld) {
          btRigidBody* pr = r->impl()->rb.get();
          v = sv(pr->getVelocityInLocalPoint(frame.getOrigin() - pr->getCenterOfMassPosition()));
          w = sv(pr->getAngularVelocity());
          break;
        }
      }
    }
    b->velocitySet = false;
    if (!b->kinematic) {
      b->rb->setLinearVelocity(bt(v));
      b->rb->setAngularVelocity(bt(w));
    }
    b->lastGood = frame;
    b->frozenPosition = frame.getOrigin();
    b->frozenRotation = frame.getRotation();
  } else {
    if (b->rb->getCollisionShape() != shape) {
      if (b->inWorld) {
        dyn_->removeRigidBody(b->rb.get());
        b->inWorld = false;
      }
      b->rb->setCollisionShape(shape);
    }
    // The object stays where it is (also when the centre of mass moved).
    b->rb->setWorldTransform(frame);
    b->rb->setInterpolationWorldTransform(frame);
    b->lastGood = frame;
  }
  b->compound = std::move(compound);  // the old one (if any) goes only now
  b->shapeInUse = shape;
  b->holder.collider = plain ? parts[0].c : nullptr;
  b->holder.layers = layers;
  b->rb->setFriction(mat.dynamicFriction);
  b->rb->setRestitution(mat.bounciness);
  int flags = b->rb->getCollisionFlags();
  if (mixed)
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  else
    flags &= ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  b->rb->setCollisionFlags(flags);
  // Fast bodies sweep a sphere so they do not pass through thin pieces.
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  float r = std::min({ext.x(), ext.y(), ext.z()});
  if (!parts.empty() && r > 0 && std::isfinite(r)) {
    b->rb->setCcdMotionThreshold(r);
    b->rb->setCcdSweptSphereRadius(r * 0.8f);
  } else {
    b->rb->setCcdMotionThreshold(0);
  }
  applyFlags(b);
  if (!b->inWorld) {
    addObject(b->rb.get(), true);
    b->inWorld = true;
    if (b->kinematic) b->rb->forceActivationState(DISABLE_DEACTIVATION);
  }
  b->rb->activate(true);
  b->builtScale = bscale;
  b->version = bodyVersion;

  // Triggers on the body follow it as objects of their own.
  for (Collider::Impl* c : b->triggers) {
    removeOwnObject(c);
    if (!place(c)) {
      c->inWorld = false;
      continue;
    }
    c->local = btTransform(bt(c->rotationInBody), bt(c->centerInBody - d));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c->shape.get());
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btTransform xf = frame * c->local;
    o->setWorldTransform(xf);
    o->setInterpolationWorldTransform(xf);
    c->holder = Holder{};
    c->holder.kind = Kind::Trigger;
    c->holder.body = b;
    c->holder.collider = c;
    c->holder.layers = 1u << c->layer;
    c->holder.obj = o.get();
    o->setUserPointer(&c->holder);
    c->object = std::move(o);
    addObject(c->object.get(), false);
    c->object->forceActivationState(DISABLE_DEACTIVATION);
    c->inWorld = true;
  }
}

void World::applyFlags(Rigidbody::Impl* b) {
  btRigidBody* rb = b->rb.get();
  if (!rb) return;
  int flags = rb->getCollisionFlags();
  if (b->kinematic) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->setLinearFactor(btVector3(1, 1, 1));
    rb->setAngularFactor(btVector3(1, 1, 1));
    if (rb->getActivationState() != DISABLE_DEACTIVATION) rb->forceActivationState(DISABLE_DEACTIVATION);
    rb->setGravity(btVector3(0, 0, 0));
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  } else {
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb->setCollisionFlags(flags);
    rb->setMassProps(b->mass, bt(b->inertia));
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    if (b->gravity) {
      rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(bt(gravity_));
    } else {
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
    int c = b->constraints;
    rb->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    rb->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
  }
  rb->updateInertiaTensor();
  applyDamping(b);
}

void World::applyDamping(Rigidbody::Impl* b) {
  if (!b->rb) return;
  float dt = Engine::get().fixedDeltaTime();
  if (b->dragApplied == b->drag && b->angularDragApplied == b->angularDrag && b->dtApplied == dt) return;
  // Drag slows by 1 / (1 + drag dt) per step; Bullet wants (1 - d)^dt.
  auto toBullet = [dt](float drag) {
    if (!(drag > 0) || !(dt > 0)) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
  };
  b->rb->setDamping(toBullet(b->drag), toBullet(b->angularDrag));
  b->dragApplied = b->drag;
  b->angularDragApplied = b->angularDrag;
  b->dtApplied = dt;
}

void World::captureFreeze(Rigidbody::Impl* b) {
  if (!b->rb) return;
  b->frozenPosition = b->rb->getWorldTransform().getOrigin();
  b->frozenRotation = b->rb->getWorldTransform().getRotation();
}

void World::removeBodyObject(Rigidbody::Impl* b) {
  if (b->rb) {
    if (b->inWorld) dyn_->removeRigidBody(b->rb.get());
    b->rb.reset();
  }
  b->inWorld = false;
  b->compound.reset();
  b->shapeInUse = nullptr;
  markDirty(b);
}

void World::ensureBody(Rigidbody::Impl* b) {
  if (b->registered && (!b->rb || b->dirty || membershipDirty_)) flush(false);
}

void World::writeBack(Rigidbody::Impl* b) {
  const btTransform& xf = b->rb->getWorldTransform();
  Quat q = sq(xf.getRotation());
  Vec3 origin = sv(xf.getOrigin());
  Transform& t = b->owner->transform();
  if (b->bodyBelow) {
    // Bodies below follow at the next flush, as if moved by code.
    t.setPosition(origin - q * b->comOffset);
    t.setRotation(q);
  } else {
    t.setPoseUnnoted(origin - q * b->comOffset, q);
  }
}

// ------------------------------------------------------------------ polling

bool World::pollCollider(Collider::Impl* c) {
  Collider* o = c->owner;
  bool changed = false;
  int layer = o->gameObject().layer();
  if (layer != c->layer) {
    c->layer = layer;
    if (c->body) {
      markDirty(c->body);
    } else if (c->object) {
      c->holder.layers = 1u << layer;
      cleanPairs(c->object.get());
    }
    if (c->body && c->trigger && c->object) c->holder.layers = 1u << layer;
  }
  if (o->isTrigger != c->trigger) {
    triggerCount_ += o->isTrigger ? 1 : -1;
    if (Rigidbody::Impl* b = c->body) {
      auto& from = c->trigger ? b->triggers : b->solids;
      from.erase(std::remove(from.begin(), from.end(), c), from.end());
      removeOwnObject(c);
      c->trigger = o->isTrigger;
      auto& to = c->trigger ? b->triggers : b->solids;
      to.insert(std::lower_bound(to.begin(), to.end(), c,
                                 [](const Collider::Impl* x, const Collider::Impl* y) { return x->serial < y->serial; }),
                c);
      markDirty(b);
    } else {
      c->trigger = o->isTrigger;
      changed = true;
    }
  }
  if (!(o->material == c->material)) {
    c->material = o->material;
    if (c->body) {
      markDirty(c->body);
    } else if (c->object) {
      c->object->setFriction(c->material.dynamicFriction);
      c->object->setRestitution(c->material.bounciness);
    }
  }
  if (c->shapeKind != ShapeKind::Mesh && !(readParams(o, c->shapeKind) == c->built)) {
    if (c->body)
      markDirty(c->body);
    else
      changed = true;
  }
  if (changed && !c->body) {
    removeOwnObject(c);
    placeStatic(c);
  }
  return changed;
}

// ------------------------------------------------------------------- flush

void World::flush(bool pollFields) {
  if (!dyn_) return;
  uint64_t sv = Engine::get().structureVersion();
  if (sv != structureSeen_) {
    structureSeen_ = sv;
    if (!bodies_.empty() || !wheels_.empty()) membershipDirty_ = true;
  }
  if (membershipDirty_) resolveMembership();
  if (pollFields) {
    // A quarter of the colliders per step, so an edited collider takes at
    // most four steps; moves are checked every step all the same.
    size_t n = colliders_.size();
    size_t window = std::max<size_t>(16, (n + 3) / 4);
    if (pollCursor_ >= n) pollCursor_ = 0;
    size_t end = pollCursor_ + window;
    // In index order, as the wrapped part comes first.
    if (end > n) pollRange(0, std::min(end - n, pollCursor_));
    pollRange(pollCursor_, std::min(end, n));
    pollCursor_ = end % std::max<size_t>(n, 1);
  }
  if (anyDirty_) {
    anyDirty_ = false;
    for (Rigidbody::Impl* b : bodies_)
      if (b->dirty) rebuildBody(b);  // one that cannot be built yet marks itself again
  }
  syncTransforms();
  retiredShapes_.clear();
  retiredMeshes_.clear();
}

void World::pollRange(size_t lo, size_t hi) {
  // Colliders, their records and objects lie all over the heap: ask for
  // them a few ahead, so the waits overlap.
  auto fetch = [](const void* p) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
    __builtin_prefetch(static_cast<const char*>(p) + 128);
  };
  for (size_t i = lo; i < hi; ++i) {
    if (i + 6 < hi) __builtin_prefetch(colliders_[i + 6]);
    if (i + 3 < hi) {
      Collider::Impl* a = colliders_[i + 3];
      fetch(a);
      fetch(a->owner);
    }
    if (i + 1 < hi) fetch(&colliders_[i + 1]->owner->gameObject());
    pollCollider(colliders_[i]);
  }
}

void World::retire(Collider::Impl* c) {
  if (c->shape) retiredShapes_.push_back(std::move(c->shape));
  if (c->triangles) retiredMeshes_.push_back(std::move(c->triangles));
  c->meshKeep.reset();
}

void World::syncTransforms() {
  // Only what sits under objects moved by code (see GameObject::addPhysicsWatch);
  // then in serial order, as if every part were checked.
  GameObject::takeMoved(moved_);
  if (moved_.empty()) return;
  dueBodies_.clear();
  dueStatics_.clear();
  for (GameObject* o : moved_) collectMoved(o);
  auto bySerial = [](const auto* x, const auto* y) { return x->serial < y->serial; };
  std::sort(dueBodies_.begin(), dueBodies_.end(), bySerial);
  dueBodies_.erase(std::unique(dueBodies_.begin(), dueBodies_.end()), dueBodies_.end());
  std::sort(dueStatics_.begin(), dueStatics_.end(), bySerial);
  dueStatics_.erase(std::unique(dueStatics_.begin(), dueStatics_.end()), dueStatics_.end());
  for (Rigidbody::Impl* b : dueBodies_)
    if (b->rb && b->inWorld) syncBody(b);
  for (Collider::Impl* c : dueStatics_)
    if (c->registered && !c->body && c->object) syncStatic(c);
}

void World::collectMoved(GameObject* top) {
  walk_.clear();
  walk_.push_back(top);
  while (!walk_.empty()) {
    GameObject* o = walk_.back();
    walk_.pop_back();
    for (auto& comp : o->components()) {
      if (auto* col = dynamic_cast<Collider*>(comp.get())) {
        Collider::Impl* c = col->impl();
        if (!c->registered || c->shapeKind == ShapeKind::Wheel) continue;
        if (!c->body)
          dueStatics_.push_back(c);
        else if (&c->body->owner->gameObject() != o)
          dueBodies_.push_back(c->body);  // moved within its body: a rebuild
      } else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        if (rb->impl()->registered) dueBodies_.push_back(rb->impl());
      }
    }
    for (auto& ch : o->children())
      if (ch->physicsWatchers() > 0) walk_.push_back(ch.get());
  }
}

void World::syncBody(Rigidbody::Impl* b) {
  Transform& t = b->owner->transform();
  uint64_t v = t.version();
  for (auto* list : {&b->solids, &b->triggers})
    for (Collider::Impl* c : *list) {
      if (&c->owner->gameObject() == &b->owner->gameObject()) continue;
      if (c->owner->transform().version() - v != c->version) {
        rebuildBody(b);
        return;
      }
    }
  if (v == b->version) return;
  if (!(absScale(t.lossyScale()) == b->builtScale)) {
    rebuildBody(b);
    return;
  }
  Vec3 p = t.position();
  Quat q = t.rotation();
  btRigidBody* rb = b->rb.get();
  if (!isFinite(p) || !isFinite(q)) {
    log::error(describe(*b->owner) + ": its object was given a non-finite pose; it stays where it was");
    writeBack(b);
    b->version = t.version();
    return;
  }
  btTransform frame(bt(q), bt(p + q * b->comOffset));
  if (b->kinematic) {
    btVector3 moved = frame.getOrigin() - rb->getInterpolationWorldTransform().getOrigin();
    rb->setWorldTransform(frame);
    if (moved.length() > 50.0f * lastDt_) rb->setInterpolationWorldTransform(frame);
  } else {
    rb->setWorldTransform(frame);
    rb->setInterpolationWorldTransform(frame);
    rb->activate(true);
    b->lastGood = frame;
    captureFreeze(b);
  }
  dyn_->updateSingleAabb(rb);
  placeAttachedTriggers(b);
  b->version = v;
}

void World::syncStatic(Collider::Impl* c) {
  Transform& t = c->owner->transform();
  uint64_t v = t.version();
  if (v == c->version) return;
  if (!(absScale(t.lossyScale()) == c->builtScale)) {
    c->moving = true;
    removeOwnObject(c);
    placeStatic(c);
    return;
  }
  Vec3 pos = t.transformPoint(colliderCenter(c->owner, c->shapeKind));
  Quat rot = t.rotation();
  c->version = v;
  if (!isFinite(pos) || !isFinite(rot)) {
    log::error(describe(*c->owner) + ": its object was given a non-finite pose; the collider stays where it was");
    return;
  }
  btTransform xf(bt(rot), bt(pos));
  btCollisionObject* o = c->object.get();
  btRigidBody* rb = btRigidBody::upcast(o);
  if (!c->moving) {
    // Moved by code from now on: kinematic, so it carries what stands on it.
    c->moving = true;
    if (rb) {
      rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
      static_cast<DynWorld*>(dyn_.get())->makeNonStatic(rb);
    }
    o->forceActivationState(DISABLE_DEACTIVATION);
  }
  btVector3 moved = xf.getOrigin() - o->getInterpolationWorldTransform().getOrigin();
  o->setWorldTransform(xf);
  if (!rb || moved.length() > 50.0f * lastDt_) o->setInterpolationWorldTransform(xf);
  dyn_->updateSingleAabb(o);
}

void World::placeAttachedTriggers(Rigidbody::Impl* b) {
  const btTransform& frame = b->rb->getWorldTransform();
  for (Collider::Impl* c : b->triggers)
    if (c->object) {
      btTransform xf = frame * c->local;
      c->object->setWorldTransform(xf);
      c->object->setInterpolationWorldTransform(xf);
      dyn_->updateSingleAabb(c->object.get());
    }
}

// -------------------------------------------------------------------- step

void World::resetToRest(Rigidbody::Impl* b) {
  log::error(describe(*b->owner) + ": its motion became non-finite; reset to rest at its last good pose");
  btRigidBody* rb = b->rb.get();
  rb->clearForces();
  rb->setCenterOfMassTransform(b->lastGood);
  rb->setInterpolationWorldTransform(b->lastGood);
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

void World::beforeIntegrate() {
  for (Rigidbody::Impl* b : bodies_) {
    if (!b->inWorld || b->kinematic) continue;
    btRigidBody* rb = b->rb.get();
    if (!rb->isActive()) continue;
    if (!finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())) {
      resetToRest(b);
      continue;
    }
    btVector3 w = rb->getAngularVelocity();
    float max = b->maxAngularVelocity;
    float w2 = w.length2();
    if (w2 > max * max && w2 > 0) rb->setAngularVelocity(w * (max / std::sqrt(w2)));
  }
}

void World::afterIntegrate() {
  if (!anyConstrained_) return;
  for (Rigidbody::Impl* b : bodies_) {
    int c = b->constraints;
    if (!c || !b->inWorld || b->kinematic) continue;
    btRigidBody* rb = b->rb.get();
    btTransform xf = rb->getWorldTransform();
    btVector3 o = xf.getOrigin();
    btVector3 v = rb->getLinearVelocity();
    btVector3 w = rb->getAngularVelocity();
    const int posBits[3] = {FreezePositionX, FreezePositionY, FreezePositionZ};
    const int rotBits[3] = {FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    for (int k = 0; k < 3; ++k) {
      if (c & posBits[k]) {
        o[k] = b->frozenPosition[k];
        v[k] = 0;
      }
      if (c & rotBits[k]) w[k] = 0;
    }
    xf.setOrigin(o);
    if ((c & FreezeRotation) == FreezeRotation) xf.setRotation(b->frozenRotation);
    rb->setCenterOfMassTransform(xf);
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
  }
}

void World::step(float dt) {
  if (!dyn_ || !(dt > 0)) return;
  lastDt_ = dt;
  flush(true);
  for (Rigidbody::Impl* b : bodies_) {
    if (!b->inWorld) continue;
    btRigidBody* rb = b->rb.get();
    if (!rb->isActive()) {
      b->preLinear = b->preAngular = Vec3{};
      continue;
    }
    applyDamping(b);
    // Forces that add up past the float range never reach the solver.
    if (!b->kinematic && (!finite(rb->getTotalForce()) || !finite(rb->getTotalTorque()) ||
                          !finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())))
      resetToRest(b);
    b->preLinear = sv(b->rb->getLinearVelocity());
    b->preAngular = sv(b->rb->getAngularVelocity());
  }
  stepWheels(dt);
  stepJoints(dt);
  if (triggerCount_ > 0)
    for (Rigidbody::Impl* b : bodies_)
      if (b->inWorld && !b->triggers.empty()) placeAttachedTriggers(b);
  placeProbes();

  dyn_->stepSimulation(dt, 0);
  ++steps_;

  // Poses back to the transforms, parents before children.
  for (Rigidbody::Impl* b : writeOrder_) {
    if (!b->inWorld || b->kinematic) continue;
    btRigidBody* rb = b->rb.get();
    if (rb->getActivationState() == ISLAND_SLEEPING && rb->getWorldTransform() == b->lastGood) continue;
    if (!finite(rb->getWorldTransform()) || !finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())) {
      resetToRest(b);
    } else {
      b->lastGood = rb->getWorldTransform();
    }
    writeBack(b);
    // Kinematic and sleeping bodies are not recorded: when a parent moves
    // them, the next step follows.
    b->version = b->owner->transform().version();
  }
  checkBrokenJoints();

  std::vector<ContactEvent> events;
  processStarted(events);
  wheelEvents(events);
  std::stable_sort(events.begin(), events.end(),
                   [](const ContactEvent& a, const ContactEvent& b) { return a.key < b.key; });
  // Forget pairs that stayed apart.
  size_t keep = 0;
  for (size_t i = 0; i < lapsed_.size(); ++i) {
    auto it = pairs_.find(lapsed_[i]);
    if (it == pairs_.end() || it->second.count > 0) continue;
    if (steps_ - it->second.lapsedAt > 2) {
      pairs_.erase(it);
      continue;
    }
    lapsed_[keep++] = lapsed_[i];
  }
  lapsed_.resize(keep);
  deliver(events);
}

// ---------------------------------------------------------------- contacts

void World::manifoldStarted(btPersistentManifold* m) {
  ManifoldEntry& e = manifolds_[m];
  e.pending = true;
  e.key = 0;
  started_.push_back(m);
}

void World::manifoldEnded(btPersistentManifold* m) {
  auto it = manifolds_.find(m);
  if (it == manifolds_.end()) return;
  if (!it->second.pending && it->second.key) lapse(it->second.key);
  manifolds_.erase(it);
}

void World::lapse(uint64_t key) {
  auto p = pairs_.find(key);
  if (p == pairs_.end()) return;
  if (--p->second.count <= 0) {
    p->second.count = 0;
    p->second.lapsedAt = steps_;
    lapsed_.push_back(key);
  }
}

Collider::Impl* World::colliderAt(const Holder* h, int childIndex) const {
  if (!h) return nullptr;
  if (h->collider) return h->collider;
  if (h->kind != Kind::Body || !h->body || !h->body->compound || h->body->shapeInUse != h->body->compound.get())
    return nullptr;
  btCompoundShape* cs = h->body->compound.get();
  if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return nullptr;
  return static_cast<Collider::Impl*>(cs->getChildShape(childIndex)->getUserPointer());
}

bool World::qualifies(const Collider::Impl* a, const Collider::Impl* b, bool& trigger) const {
  bool ta = a->trigger || a->shapeKind == ShapeKind::Wheel;
  bool tb = b->trigger || b->shapeKind == ShapeKind::Wheel;
  if ((a->shapeKind == ShapeKind::Wheel && !b->trigger) || (b->shapeKind == ShapeKind::Wheel && !a->trigger)) {
    // A wheel's ground contact (reported by the wheel itself).
    trigger = false;
    return (a->body && !a->body->kinematic) || (b->body && !b->body->kinematic);
  }
  if (ta || tb) {
    trigger = true;
    return a->body || b->body;
  }
  trigger = false;
  return (a->body && !a->body->kinematic) || (b->body && !b->body->kinematic);
}

void World::processStarted(std::vector<ContactEvent>& out) {
  auto pending = std::move(started_);
  started_.clear();
  for (btPersistentManifold* m : pending) {
    auto it = manifolds_.find(m);
    if (it == manifolds_.end() || !it->second.pending) continue;
    it->second.pending = false;
    if (m->getNumContacts() == 0) {
      manifolds_.erase(it);
      continue;
    }
    Holder* h0 = holderOf(m->getBody0());
    Holder* h1 = holderOf(m->getBody1());
    const btManifoldPoint& pt = m->getContactPoint(0);
    Collider::Impl* c0 = colliderAt(h0, pt.m_index0);
    Collider::Impl* c1 = colliderAt(h1, pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    uint64_t key = pairKey(c0->serial, c1->serial);
    it->second.key = key;
    PairEntry& pe = pairs_[key];
    if (++pe.count != 1) continue;
    if (steps_ - pe.lapsedAt <= 2) continue;  // a flicker, or the body was rebuilt
    bool trig = false;
    if (!qualifies(c0, c1, trig)) continue;
    ContactEvent e;
    e.key = key;
    e.trigger = trig;
    bool swap = c0->serial > c1->serial;
    Collider::Impl* ca = swap ? c1 : c0;
    Collider::Impl* cb = swap ? c0 : c1;
    e.a = ca->owner;
    e.b = cb->owner;
    Vec3 pa = sv(pt.getPositionWorldOnA()), pb = sv(pt.getPositionWorldOnB());
    e.point = (pa + pb) * 0.5f;
    Vec3 nB = sv(pt.m_normalWorldOnB);  // from body 1 toward body 0
    e.normalOnA = swap ? -nB : nB;
    auto velocityAt = [&](const Collider::Impl* c) {
      if (!c->body || !c->body->rb) return Vec3{};
      const Rigidbody::Impl* b = c->body;
      Vec3 rel = e.point - sv(b->rb->getCenterOfMassPosition());
      return b->kinematic ? sv(b->rb->getVelocityInLocalPoint(bt(rel))) : b->preLinear + cross(b->preAngular, rel);
    };
    e.velocityA = velocityAt(ca);
    e.velocityB = velocityAt(cb);
    out.push_back(e);
  }
}

namespace {

// Components of an object, taken before any of them runs.
std::vector<Ref<Component>> receivers(GameObject& o) {
  std::vector<Ref<Component>> out;
  out.reserve(o.components().size());
  for (auto& c : o.components()) out.emplace_back(c.get());
  return out;
}

}  // namespace

void World::deliver(const std::vector<ContactEvent>& events) {
  if (events.empty()) return;
  inDelivery_ = true;
  auto alive = [](const Ref<Collider>& c) { return c && c->gameObject().activeInHierarchy(); };
  auto side = [&](const ContactEvent& e, bool toA) {
    Collider* self = toA ? e.a.get() : e.b.get();
    Collider* other = toA ? e.b.get() : e.a.get();
    std::vector<GameObject*> objs{&self->gameObject()};
    Rigidbody::Impl* sb = self->impl()->body;
    if (sb && &sb->owner->gameObject() != objs[0]) objs.push_back(&sb->owner->gameObject());
    Collision col;
    if (!e.trigger) {
      col.gameObject = &other->gameObject();
      col.collider = other;
      col.rigidbody = other->impl()->body ? other->impl()->body->owner : nullptr;
      col.relativeVelocity = toA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
      col.contacts.push_back({e.point, toA ? e.normalOnA : -e.normalOnA});
    }
    std::vector<Ref<GameObject>> targets(objs.begin(), objs.end());
    for (auto& target : targets) {
      if (!target || !target->activeInHierarchy()) continue;
      for (auto& r : receivers(*target)) {
        if (!alive(e.a) || !alive(e.b)) return;
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (e.trigger)
          c->onTriggerEnter(*other);
        else
          c->onCollisionEnter(col);
      }
    }
  };
  for (const ContactEvent& e : events) {
    if (!alive(e.a) || !alive(e.b)) continue;
    side(e, true);
    if (!alive(e.a) || !alive(e.b)) continue;
    side(e, false);
  }
  inDelivery_ = false;
}

}  // namespace sy::phys
