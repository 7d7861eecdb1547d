// Which body each collider and wheel belongs to, and the Bullet bodies built from them.

#include "platform/physics/World.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace sy::phys {

// ------------------------------------------------------------- membership

void World::resolveMembership() {
  // The nearest body at or above a collider's or wheel's object owns it. Members whose owner
  // changed move over here; the bodies they leave or join are only marked dirty, and rebuilding
  // them is separate work.
  membershipDirty_ = false;
  // Bodies by their object, sorted, in a list kept between calls: the scene
  // changes shape whenever something is made or destroyed, and that must
  // not cost an allocation. The first registered wins an object.
  auto& byObject = bodiesByObject_;
  byObject.clear();
  for (Rigidbody::Impl* b : bodies_) byObject.emplace_back(&b->owner->gameObject(), b);
  // The serial as second key puts the earliest registered body first among those on one object,
  // which is the entry the lower_bound in bodyOf lands on.
  std::sort(byObject.begin(), byObject.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
  });
  auto bodyOf = [&](const GameObject* o) -> Rigidbody::Impl* {
    auto it = std::lower_bound(byObject.begin(), byObject.end(), o,
                               [](const auto& e, const GameObject* key) { return e.first < key; });
    return it != byObject.end() && it->first == o ? it->second : nullptr;
  };
  auto bodyAbove = [&](const GameObject* o) -> Rigidbody::Impl* {
    if (byObject.empty()) return nullptr;
    // The walk starts at the object itself, so a body there wins over one on a parent. Null means
    // there is no body up to the root.
    for (; o; o = o->parent())
      if (Rigidbody::Impl* b = bodyOf(o)) return b;
    return nullptr;
  };

  for (Collider::Impl* c : colliders_) {
    Rigidbody::Impl* nb = bodyAbove(&c->owner->gameObject());
    // A newly registered collider without a body has nb and c->body both null; the resolved flag
    // is what still gets it placed as a static one.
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
      // The probe and the ground state belong to the old body's surroundings, so both are dropped
      // before the wheel changes hands.
      if (w->probe && w->probeInWorld) {
        removeObject(w->probe.get(), false);
        w->probeInWorld = false;
      }
      w->body = nb;
      // The wheel's owner also has a collider record, which carries its own body pointer and the
      // serial used for sorting below. Both records must name the same body.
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
      // Forgotten only if it was this message, so that losing the body again is logged again while
      // other reports stay.
      w->reported.clear();
    }
  }
  anyConstrained_ = false;
  for (Rigidbody::Impl* b : bodies_) {
    // Cleared for all bodies in a pass of its own: the next loop sets the flag on bodies above,
    // and clearing there could wipe a mark just made.
    b->bodyBelow = false;
    anyConstrained_ = anyConstrained_ || b->constraints != 0;
  }
  for (Rigidbody::Impl* b : bodies_) {
    int depth = 0;
    // Goes on to the root instead of stopping at the first body, so each object above that holds
    // one gets its mark. Depth counts objects, not bodies: a body on a root has 0, on a grandchild
    // 2.
    for (const GameObject* o = b->owner->gameObject().parent(); o; o = o->parent()) {
      ++depth;
      if (Rigidbody::Impl* above = bodyOf(o)) above->bodyBelow = true;
    }
    b->depth = depth;
  }
  anyNested_ = false;
  for (Rigidbody::Impl* b : bodies_) anyNested_ = anyNested_ || b->bodyBelow;
  // Joints whose bodies moved elsewhere form again.
  for (Joint::Impl* j : joints_)
    if (j->constraint) {
      Rigidbody* own = j->owner->gameObject().getComponent<Rigidbody>();
      Rigidbody* other = j->owner->connectedBody.get();
      // A missing body on either side counts as a change as well. The stored a and b are only
      // compared here, not followed.
      if (!own || own->impl() != j->a || !other || other->impl() != j->b) unformJoint(j);
    }
}

// Hands the collider to body nb, or makes it static when nb is null. c->trigger selects the list
// it is taken from, so it must still hold the value it was listed under. Both bodies are marked
// dirty because their shape and mass distribution change.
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
    // Keeping the list by serial makes the order of compound children and of the sums over them
    // independent of when colliders were attached.
    auto at = std::lower_bound(list.begin(), list.end(), c,
                               [](const Collider::Impl* x, const Collider::Impl* y) { return x->serial < y->serial; });
    list.insert(at, c);
    markDirty(nb);
  } else {
    placeStatic(c);
  }
}

// ------------------------------------------------------------------ bodies

btTransform World::bodyFrame(const Rigidbody::Impl* b) const {
  // Bullet takes a body's origin as its centre of mass, so the frame sits at the offset, not at
  // the object's position. comOffset is already in world units and is only rotated: an unrotated
  // object at y = 1 with offset y = -0.5 gives a frame at y = 0.5.
  const Transform& t = b->owner->transform();
  Quat q = t.rotation();
  return btTransform(bt(q), bt(t.position() + q * b->comOffset));
}

namespace {

// Result is from the object's origin, in its axes and world units. An explicit centre is
// object-local and needs the scale; otherwise part centres are weighted by volume: volumes 1 and 3
// at x = 0 and x = 4 give x = 3. Without volume it is the origin.
Vec3 centreOfMass(const Rigidbody::Impl* b, const std::vector<BodyPart>& parts, const Vec3& bscale) {
  if (b->comExplicit) return scale(b->comLocal, bscale);
  float vol = 0;
  Vec3 acc;
  for (auto& p : parts) {
    vol += p.c->volume;
    acc += p.rel * p.c->volume;
  }
  return vol > 0 ? acc / vol : Vec3{};
}

// w is left out on purpose of the test: a unit quaternion with x, y and z near zero has w near 1
// or -1, and both are the same rotation.
bool nearlyIdentity(const Quat& q) { return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f; }

// Inertia diagonal in the object's axes.
Vec3 bodyInertia(btCollisionShape* shape, const std::vector<BodyPart>& parts, bool plain, float mass, const Vec3& d) {
  Vec3 inertia;
  if (plain) {
    btVector3 li;
    shape->calculateLocalInertia(mass, li);
    inertia = sv(li);
  } else if (parts.empty()) {
    // Without shapes there is nothing to compute from, so each axis gets a tenth of the mass: 0.2
    // for mass 2.
    inertia = Vec3(0.1f, 0.1f, 0.1f) * mass;
  } else {
    float vol = 0;
    for (auto& p : parts) vol += p.c->volume;
    for (auto& p : parts) {
      // Mass is shared by volume: 10 over volumes 1 and 4 gives 2 and 8. With no volume at all the
      // parts share equally, which avoids dividing by zero.
      float mi = vol > 0 ? mass * p.c->volume / vol : mass / static_cast<float>(parts.size());
      btVector3 li;
      p.c->shape->calculateLocalInertia(mi, li);
      btMatrix3x3 r(bt(p.relRot));
      Vec3 off = p.rel - d;
      float o2 = off.sqrMagnitude();
      for (int k = 0; k < 3; ++k) {
        float v = 0;
        // Diagonal of the part's inertia turned into the object's axes; the off-diagonal terms are
        // dropped.
        for (int j = 0; j < 3; ++j) v += r[k][j] * r[k][j] * li[j];
        // Parallel axis theorem: o2 - off[k]² is the squared distance from axis k. For off = (3,
        // 4, 0) and mi = 2 this adds 32, 18 and 50.
        inertia[k] += v + mi * (o2 - off[k] * off[k]);
      }
    }
  }
  // Bullet reads a zero inertia as an axis that cannot turn, hence the floor. The negated
  // comparison also catches NaN; infinity passes through and is refused in rebuildBody.
  for (int k = 0; k < 3; ++k)
    if (!(inertia[k] > 1e-6f * mass)) inertia[k] = std::max(1e-6f * mass, 1e-9f);
  return inertia;
}

// A lone collider at the centre of mass is used as it is; otherwise a compound.
btCollisionShape* bodyShape(Rigidbody::Impl* b, std::vector<BodyPart>& parts, const Vec3& d, bool plain,
                            std::unique_ptr<btCompoundShape>& compound) {
  if (plain) {
    parts[0].c->local.setIdentity();
    return parts[0].c->shape.get();
  }
  if (parts.empty()) {
    // A rigid body needs some shape even without colliders; this one is made once and kept on the
    // record.
    if (!b->empty) b->empty = std::make_unique<btCompoundShape>(false);
    return b->empty.get();
  }
  // Bullet's tree over the children is asked for only from five parts on; the second argument
  // reserves room for them.
  compound = std::make_unique<btCompoundShape>(parts.size() > 4, static_cast<int>(parts.size()));
  for (auto& p : parts) {
    // Subtracting d moves the compound's origin to the centre of mass, matching the body's frame.
    btTransform lt(bt(p.relRot), bt(p.rel - d));
    p.c->local = lt;
    // The compound holds a plain pointer; the collider goes on owning the shape, which must
    // outlive this use.
    compound->addChildShape(lt, p.c->shape.get());
  }
  return compound.get();
}

// A body taken out of a moving one goes on with that motion.
void inheritMotion(const GameObject& go, const btTransform& frame, Vec3& v, Vec3& w) {
  for (const GameObject* o = go.parent(); o; o = o->parent()) {
    Rigidbody* r = o->getComponent<Rigidbody>();
    // A body not in the world has no current motion to pass on, so the search continues above it.
    // If none is found, v and w keep the caller's values.
    if (r && r->impl()->rb && r->impl()->inWorld) {
      btRigidBody* pr = r->impl()->rb.get();
      // Velocity at the new body's centre, including the turning of the old one: spin (0, 2, 0) at
      // offset (3, 0, 0) adds (0, 0, -6).
      v = sv(pr->getVelocityInLocalPoint(frame.getOrigin() - pr->getCenterOfMassPosition()));
      w = sv(pr->getAngularVelocity());
      return;
    }
  }
}

}  // namespace

bool World::placeInBody(Collider::Impl* c, const Vec3& pos, const Quat& inv, uint64_t bodyVersion) {
  Transform& ct = c->owner->transform();
  if (!buildShape(c, absScale(ct.lossyScale()), true)) return false;
  Vec3 wc = ct.transformPoint(colliderCenter(c->owner, c->shapeKind));
  c->centerInBody = inv * (wc - pos);
  c->rotationInBody = (inv * ct.rotation()).normalized();
  // Kept as a difference, so changes that raise both versions alike cancel out and only a move
  // relative to the body shows.
  c->version = ct.version() - bodyVersion;
  return true;
}

// Returns the shared scratch list, valid until the next call. Refused colliders stay in b->solids
// and so are tried again at the next rebuild.
std::vector<BodyPart>& World::gatherParts(Rigidbody::Impl* b, const Vec3& pos, const Quat& inv, uint64_t bodyVersion) {
  // Kept between rebuilds: bodies are rebuilt whenever a course piece is made.
  std::vector<BodyPart>& parts = partsBuf_;
  parts.clear();
  for (Collider::Impl* c : b->solids) {
    if (!placeInBody(c, pos, inv, bodyVersion)) {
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
  return parts;
}

void World::makeBodyObject(Rigidbody::Impl* b, const btTransform& frame, btCollisionShape* shape, const Vec3& inertia) {
  if (!b->rb) {
    // Bullet takes mass 0 for bodies it does not move by forces. With no motion state, poses are
    // read straight from the body, as writeBack does.
    btRigidBody::btRigidBodyConstructionInfo ci(b->kinematic ? 0 : b->mass, nullptr, shape,
                                                b->kinematic ? btVector3(0, 0, 0) : bt(inertia));
    ci.m_startWorldTransform = frame;
    b->rb = std::make_unique<btRigidBody>(ci);
    b->holder = Holder{};
    b->holder.kind = Kind::Body;
    b->holder.body = b;
    b->holder.moves = !b->kinematic;
    b->holder.obj = b->rb.get();
    // Bullet keeps the bare address of this member, so the record must stay in place while the
    // body exists.
    b->rb->setUserPointer(&b->holder);
    b->rb->setSleepingThresholds(0.1f, 0.1f);
    Vec3 v = b->velocity, w = b->angularVelocity;
    // A velocity set before the body existed takes precedence over the motion of a body above.
    if (!b->velocitySet) inheritMotion(b->owner->gameObject(), frame, v, w);
    b->velocitySet = false;
    if (!b->kinematic) {
      b->rb->setLinearVelocity(bt(v));
      b->rb->setAngularVelocity(bt(w));
    }
    b->lastGood = frame;
    b->frozenPosition = frame.getOrigin();
    b->frozenRotation = frame.getRotation();
    return;
  }
  if (b->rb->getCollisionShape() != shape) {
    // Taken out before the swap because Bullet's cached pairs were made for the old shape;
    // finishBody puts it back. The old compound is still alive here, since rebuildBody replaces it
    // afterwards.
    if (b->inWorld) {
      dyn_->removeRigidBody(b->rb.get());
      b->inWorld = false;
    }
    b->rb->setCollisionShape(shape);
  }
  // The object stays where it is (also when the centre of mass moved).
  b->rb->setWorldTransform(frame);
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so moving
  // only one would look like a sudden motion.
  b->rb->setInterpolationWorldTransform(frame);
  b->lastGood = frame;
}

// Materials, layers, sweeping and flags; then into the world.
void World::finishBody(Rigidbody::Impl* b, btCollisionShape* shape, std::vector<BodyPart>& parts, bool plain) {
  // One material for the object unless its colliders differ.
  bool mixed = false;
  PhysicMaterial mat = parts.empty() ? PhysicMaterial{} : parts[0].c->material;
  uint32_t layers = 0;
  for (auto& p : parts) {
    mixed = mixed || !(p.c->material == mat);
    layers |= 1u << p.c->layer;
    p.c->inWorld = true;
  }
  // Without parts the object's own layer stands in, so the mask is not empty.
  if (parts.empty()) layers = 1u << b->owner->gameObject().layer();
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
  // The smallest half extent: a 2 x 1 x 4 box gives 0.5, so sweeping starts beyond 0.5 of movement
  // per step, with a sphere of radius 0.4 that fits inside the box.
  float r = std::min({ext.x(), ext.y(), ext.z()});
  if (!parts.empty() && r > 0 && std::isfinite(r)) {
    b->rb->setCcdMotionThreshold(r);
    b->rb->setCcdSweptSphereRadius(r * 0.8f);
  } else {
    // A zero threshold switches Bullet's sweeping off.
    b->rb->setCcdMotionThreshold(0);
  }
  // Done before the body enters the world, because Bullet looks at its flags and mass when it is
  // added.
  applyFlags(b);
  if (!b->inWorld) {
    addObject(b->rb.get(), true);
    b->inWorld = true;
    if (b->kinematic) b->rb->forceActivationState(DISABLE_DEACTIVATION);
  }
  b->rb->activate(true);
}

// Triggers on the body follow it as objects of their own.
void World::placeBodyTriggers(Rigidbody::Impl* b, const btTransform& frame, const Vec3& pos, const Quat& inv,
                              uint64_t bodyVersion) {
  for (Collider::Impl* c : b->triggers) {
    removeOwnObject(c);
    if (!placeInBody(c, pos, inv, bodyVersion)) {
      c->inWorld = false;
      continue;
    }
    // comOffset must already be the new one: triggers are placed relative to the body's frame, not
    // the object's origin.
    c->local = btTransform(bt(c->rotationInBody), bt(c->centerInBody - b->comOffset));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c->shape.get());
    // Moved by code and without contact response: overlaps are found, but nothing is pushed.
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

void World::rebuildBody(Rigidbody::Impl* b) {
  b->dirty = false;
  Transform& t = b->owner->transform();
  Vec3 bscale = absScale(t.lossyScale());
  Vec3 pos = t.position();
  Quat rot = t.rotation();
  if (!isFinite(pos) || !isFinite(rot)) {
    log::error(describe(*b->owner) + ": its object's pose is not finite; the body waits for a valid one");
    // Marked again because the flag was cleared above; the rebuild is retried until the pose is
    // valid.
    markDirty(b);
    return;
  }
  Quat inv = rot.inverse();
  uint64_t bodyVersion = t.version();
  std::vector<BodyPart>& parts = gatherParts(b, pos, inv, bodyVersion);
  Vec3 d = centreOfMass(b, parts, bscale);
  b->comOffset = d;
  // The squared limit means a distance of 1e-6. A lone unrotated collider normally qualifies, as
  // its centre is the computed centre of mass; an explicit centre elsewhere forces a compound.
  bool plain = parts.size() == 1 && (parts[0].rel - d).sqrMagnitude() < 1e-12f && nearlyIdentity(parts[0].relRot);
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = bodyShape(b, parts, d, plain, compound);
  b->inertia = bodyInertia(shape, parts, plain, b->mass, d);
  if (!isFinite(d) || !isFinite(b->inertia)) {
    // Sizes, scales or a mass past what floats hold: Bullet would turn it
    // into NaN poses. Left out until one of them changes (which rebuilds it).
    std::string msg = describe(*b->owner) + ": its centre of mass or inertia is not finite (mass, sizes or scale too "
                                            "large); the body is left out";
    if (b->reported != msg) log::error(msg);
    b->reported = msg;
    if (b->rb && b->inWorld) dyn_->removeRigidBody(b->rb.get());
    b->inWorld = false;
    return;
  }
  b->reported.clear();

  btTransform frame(bt(rot), bt(pos + rot * d));
  makeBodyObject(b, frame, shape, b->inertia);
  b->compound = std::move(compound);  // the old one (if any) goes only now
  b->shapeInUse = shape;
  finishBody(b, shape, parts, plain);
  b->builtScale = bscale;
  b->version = bodyVersion;
  placeBodyTriggers(b, frame, pos, inv, bodyVersion);
}

void World::applyFlags(Rigidbody::Impl* b) {
  btRigidBody* rb = b->rb.get();
  if (!rb) return;
  int flags = rb->getCollisionFlags();
  if (b->kinematic) {
    // Setting mass 0 makes Bullet mark the body static, so the flags that clear this must be
    // written afterwards.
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
    // Bullet's ordinary setter does not leave this state, so it has to be forced.
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    if (b->gravity) {
      rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      // Bullet multiplies the acceleration by the mass at this call, so it must come after
      // setMassProps.
      rb->setGravity(bt(gravity_));
    } else {
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
    int c = b->constraints;
    // A factor of 0 cancels motion along that world axis; FreezePositionY alone gives (1, 0, 1).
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
    // Written as negations so that NaN, like zero or negative input, means no damping.
    if (!(drag > 0) || !(dt > 0)) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    // With drag 2 and dt 0.02 a step keeps 1 / 1.04 = 0.9615; over 50 steps that is 0.141, so
    // Bullet gets 0.859.
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
  };
  b->rb->setDamping(toBullet(b->drag), toBullet(b->angularDrag));
  b->dragApplied = b->drag;
  b->angularDragApplied = b->angularDrag;
  b->dtApplied = dt;
}

void World::captureFreeze(Rigidbody::Impl* b) {
  if (!b->rb) return;
  // This is the centre of mass in world space, not the object's position.
  b->frozenPosition = b->rb->getWorldTransform().getOrigin();
  b->frozenRotation = b->rb->getWorldTransform().getRotation();
}

// The body goes before the compound it points to. Marking it dirty lets a later flush build it
// anew.
void World::removeBodyObject(Rigidbody::Impl* b) {
  if (b->rb) {
    if (b->inWorld) {
      dyn_->removeRigidBody(b->rb.get());
      endPredictedContacts(b->rb.get());
    }
    b->rb.reset();
  }
  b->inWorld = false;
  b->compound.reset();
  b->shapeInUse = nullptr;
  markDirty(b);
}

void World::ensureBody(Rigidbody::Impl* b) {
  // The body can still be missing afterwards, for example when its pose is not finite, so callers
  // must check rb.
  if (b->registered && (!b->rb || b->dirty || membershipDirty_)) flush(false);
}

// The reverse of bodyFrame: the rotated offset is taken off again to get from the centre of mass
// to the object's origin. Needs an existing rb.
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

}  // namespace sy::phys
