#include "platform/physics/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btPoolAllocator.h>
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
  // Bullet would look at every sleeper once more here; the awake ones are
  // gathered (and clamped) in one pass and only they are moved.
  void integrateTransforms(btScalar dt) override {
    std::vector<btRigidBody*>& awake = owner_->beforeIntegrate(m_nonStaticRigidBodies);
    if (m_applySpeculativeContactRestitution)
      btDiscreteDynamicsWorld::integrateTransforms(dt);
    else if (!awake.empty())
      integrateTransformsInternal(awake.data(), static_cast<int>(awake.size()), dt);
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
bool movable(const Holder* h) { return h->moves; }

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
  // A dynamic body in the pair and no ignored layers: nothing to decide, and
  // our records (cold by now) stay untouched. Only our bodies are dynamic.
  if (!World::get().anyIgnored() && (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject())) {
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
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

}  // namespace

Holder* holderOf(const btCollisionObject* o) { return o ? static_cast<Holder*>(o->getUserPointer()) : nullptr; }

std::string describe(const Component& c) { return c.typeName() + " on '" + c.name() + "'"; }

World& World::get() {
  // Never destroyed: components may still leave the world during static destruction.
  static World* w = new World;
  return *w;
}

// ------------------------------------------------------------------ set-up

int World::poolSizeFor(size_t bodies) {
  // A course holds a dozen contact manifolds (and pair algorithms) at most;
  // tall piles of crates up to about 2.6 per moving body. Four per body, and
  // room for a few late arrivals, leaves a margin. A pair beyond the pool is
  // still served, from the heap.
  size_t want = 4 * bodies + 64;
  int size = kSmallestPool;
  while (static_cast<size_t>(size) < want && size < kLargestPool) size *= 2;
  return size;
}

void World::makeBulletWorld(int poolSize) {
  dyn_.reset();
  solver_.reset();
  filter_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  // The configuration (its pools of contact manifolds and pair algorithms and
  // the algorithm table) is kept from world to world while its size fits:
  // making it again was a tenth of a scene load. Its pools are empty once the
  // last body has gone; should one not be, it is made afresh as before.
  if (config_ && (poolSize != poolSize_ || config_->getPersistentManifoldPool()->getUsedCount() != 0 ||
                  config_->getCollisionAlgorithmPool()->getUsedCount() != 0))
    config_.reset();
  if (!config_) {
    // Bullet's own default is 4096 of each, about 4.5 MB written through at
    // once, for scenes that use a dozen.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = poolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = poolSize;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    poolSize_ = poolSize;
  }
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
}

void World::fitPools() {
  poolsFitted_ = true;
  // Only while Bullet holds nothing yet: then the world can be made again
  // around pools the size of what is registered.
  if (!dyn_ || dyn_->getNumCollisionObjects() != 0) return;
  const int want = poolSizeFor(bodies_.size());
  if (want != poolSize_) makeBulletWorld(want);
}

void World::recreate() {
  manifolds_.clear();
  started_.clear();
  // Room for a busy step's new contacts, so the first ones of a run do not
  // grow these lists mid-course.
  started_.reserve(64);
  startedWork_.reserve(64);
  eventBuf_.reserve(64);
  receiverBuf_.reserve(16);
  moved_.reserve(64);
  walk_.reserve(64);
  dueBodies_.reserve(64);
  dueStatics_.reserve(64);
  retiredShapes_.reserve(64);
  retiredMeshes_.reserve(16);
  pairs_.clear();
  lapsed_.clear();
  makeBulletWorld(poolSize_ > 0 ? poolSize_ : kSmallestPool);
  poolsFitted_ = false;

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

void World::makeNonStatic(btRigidBody* rb) { static_cast<DynWorld*>(dyn_.get())->makeNonStatic(rb); }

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
  seen_.push_back(Seen{});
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
  if (auto at = std::find(colliders_.begin(), colliders_.end(), c); at != colliders_.end()) {
    seen_.erase(seen_.begin() + (at - colliders_.begin()));
    colliders_.erase(at);
  }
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

// -------------------------------------------------------------------- step

void World::step(float dt) {
  if (!dyn_ || !(dt > 0)) return;
  lastDt_ = dt;
  flush(true);
  prepareAwakeBodies();
  stepWheels(dt);
  stepJoints(dt);
  // A body's triggers follow it; a sleeper that did not move last step left
  // them where they are (code that moves a body places them itself).
  if (triggerCount_ > 0)
    for (Rigidbody::Impl* b : bodies_)
      if (b->inWorld && !b->triggers.empty() && (b->kinematic || b->drawStep == steps_ || b->rb->isActive()))
        placeAttachedTriggers(b);
  placeProbes();

  dyn_->stepSimulation(dt, 0);
  ++steps_;

  writeBackMoved();
  checkBrokenJoints();
  deliverStepEvents();
}

void World::prepareAwakeBodies() {
  // Sleepers are passed over (their velocities before the step count as
  // zero, see preStep); Bullet's own list keeps the pointers dense.
  const btAlignedObjectArray<btRigidBody*>& movable = dyn_->getNonStaticRigidBodies();
  for (int i = 0, n = movable.size(); i < n; ++i) {
    btRigidBody* rb = movable[i];
    if (!rb->isActive()) continue;
    Holder* h = holderOf(rb);
    if (!h || h->kind != Kind::Body || !h->body) continue;
    Rigidbody::Impl* b = h->body;
    applyDamping(b);
    // Forces that add up past the float range never reach the solver.
    if (!b->kinematic && (!finite(rb->getTotalForce()) || !finite(rb->getTotalTorque()) ||
                          !finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())))
      resetToRest(b);
    b->preLinear = sv(b->rb->getLinearVelocity());
    b->preAngular = sv(b->rb->getAngularVelocity());
    b->preStep = steps_ + 1;
  }
}

void World::writeBackMoved() {
  // Poses back to the transforms, parents before children: only the bodies
  // Bullet moved this step.
  for (Rigidbody::Impl* b : movedInOrder()) {
    btRigidBody* rb = b->rb.get();
    if (rb->getActivationState() == ISLAND_SLEEPING && rb->getWorldTransform() == b->lastGood) continue;
    if (!finite(rb->getWorldTransform()) || !finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())) {
      resetToRest(b);
    } else {
      b->lastGood = rb->getWorldTransform();
    }
    // The pose before the step is where the last step (or code) put it.
    Transform& xf = b->owner->transform();
    b->drawFromPos = xf.position();
    b->drawFromRot = xf.rotation();
    writeBack(b);
    b->drawToPos = xf.position();
    b->drawToRot = xf.rotation();
    b->drawStep = steps_;
    // Kinematic and sleeping bodies are not recorded: when a parent moves
    // them, the next step follows.
    b->version = b->owner->transform().version();
  }
}

void World::deliverStepEvents() {
  // Taken out of the member while hooks run, so the buffer's capacity is reused.
  std::vector<ContactEvent> events = std::move(eventBuf_);
  events.clear();
  processStarted(events);
  wheelEvents(events);
  // Insertion sort: stable, and a step has few new contacts (std::stable_sort
  // allocates a buffer every call).
  for (size_t i = 1; i < events.size(); ++i)
    for (size_t j = i; j > 0 && events[j].key < events[j - 1].key; --j) std::swap(events[j], events[j - 1]);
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
  eventBuf_ = std::move(events);
}

}  // namespace sy::phys
