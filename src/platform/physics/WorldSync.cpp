// Keeping Bullet in step with the scene: edited fields, objects moved by code,
// and the clamps and freezes applied inside Bullet's integration.

#include "platform/physics/World.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace sy::phys {

// ------------------------------------------------------------------ polling

bool World::pollCollider(Collider::Impl* c) {
  // Copies edited component fields into the collider's record. With a body, a change that needs a
  // rebuild marks the body dirty for flush; without one, the Bullet object is updated in place or
  // replaced at once. The result is true only in the case of a replacement.
  Collider* o = c->owner;
  bool changed = false;
  int layer = o->gameObject().layer();
  if (layer != c->layer) {
    c->layer = layer;
    if (c->body) {
      markDirty(c->body);
    } else if (c->object) {
      // One bit per layer, so layer 3 becomes 8. The pairs are cleaned because contacts made under
      // the old layer would otherwise stay.
      c->holder.layers = 1u << layer;
      cleanPairs(c->object.get());
    }
    // A trigger on a body has a Bullet object of its own, whose holder needs the new layer as
    // well.
    if (c->body && c->trigger && c->object) c->holder.layers = 1u << layer;
  }
  if (o->isTrigger != c->trigger) {
    triggerCount_ += o->isTrigger ? 1 : -1;
    if (Rigidbody::Impl* b = c->body) {
      // The collider changes lists within its body. It must be taken out of the old list before
      // c->trigger changes, and the binary search puts it into the new one by serial, which
      // requires both lists to stay sorted.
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
      // Friction and bounciness can be set on the live object, so a static collider is not rebuilt
      // for a new material.
      c->object->setFriction(c->material.dynamicFriction);
      c->object->setRestitution(c->material.bounciness);
    }
  }
  // Compared with the parameters of the last build attempt, even a failed one, so a rejected size
  // is not rebuilt at each poll. Meshes are left out because readParams says nothing about their
  // content.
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
  // The order matters: membership is settled first, then field edits mark bodies dirty, then dirty
  // bodies are rebuilt, and only then are moved objects synced against the result.
  if (!dyn_) return;
  if (!poolsFitted_) fitPools();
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
    // With 100 colliders the window is 25. With 10 it is 16, which covers them all: from cursor 0
    // the end is 16 and the next cursor 6, and the following call polls 0 to 6 and then 6 to 10.
    size_t window = std::max<size_t>(16, (n + 3) / 4);
    if (pollCursor_ >= n) pollCursor_ = 0;
    size_t end = pollCursor_ + window;
    // In index order, as the wrapped part comes first.
    if (end > n) pollRange(0, std::min(end - n, pollCursor_));
    pollRange(pollCursor_, std::min(end, n));
    // The max keeps the modulo from dividing by zero when there are no colliders.
    pollCursor_ = end % std::max<size_t>(n, 1);
  }
  if (anyDirty_) {
    // Cleared before the loop, so that a body marking itself again during its rebuild is kept for
    // the next flush.
    anyDirty_ = false;
    for (Rigidbody::Impl* b : bodies_)
      if (b->dirty) rebuildBody(b);  // one that cannot be built yet marks itself again
  }
  syncTransforms();
  // Freed last, when the rebuilds and syncs above have replaced the objects that used these
  // shapes. Shapes go before the triangle data they point to.
  retiredShapes_.clear();
  retiredMeshes_.clear();
}

void World::pollRange(size_t lo, size_t hi) {
  // The components lie all over the heap: ask for them a few ahead, so the
  // waits overlap. Our own records are touched only when something changed.
  auto fetch = [](const void* p) {
    // A prefetch is only a hint and does not fault, so running past the end of the component is
    // harmless.
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
  };
  for (size_t i = lo; i < hi; ++i) {
    if (i + 4 < hi && seen_[i + 4].owner) {
      fetch(seen_[i + 4].owner);
      __builtin_prefetch(&seen_[i + 4].owner->gameObject());
    }
    Seen& s = seen_[i];
    // The quick path compares the component with the compact record alone. One difference, or a
    // record not yet valid, leads to the full pollCollider.
    if (s.valid) {
      const Collider* o = s.owner;
      if (o->gameObject().layer() == s.layer && o->isTrigger == s.trigger && o->material == s.material &&
          (s.kind == ShapeKind::Mesh || readParams(o, s.kind) == s.params))
        continue;
    }
    Collider::Impl* c = colliders_[i];
    pollCollider(c);
    // What our record now holds: a change it could not take is looked at again.
    s.owner = c->owner;
    s.kind = c->shapeKind;
    s.layer = c->layer;
    s.trigger = c->trigger;
    s.material = c->material;
    s.params = c->built;
    // A collider that is not registered keeps an invalid record, so it takes the full path at each
    // poll.
    s.valid = c->registered;
  }
}

// Shape and triangles are parked together, since a mesh shape reads its triangles for as long as
// it lives. The source mesh can go at once because buildMesh copied the vertices.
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
  // An object can be collected twice, for instance when both it and its parent were moved. Sorting
  // by serial puts duplicates side by side, which std::unique needs to remove them.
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

// Walks the tree with an explicit stack and enters a child only if it has physics watchers, so
// branches without any cost nothing. Bodies and static colliders are only collected here, then
// synced by syncTransforms.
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

// Decides between three outcomes: nothing to do, a plain move of the Bullet body, or a full
// rebuild when a part shifted within the body or the scale changed.
void World::syncBody(Rigidbody::Impl* b) {
  Transform& t = b->owner->transform();
  uint64_t v = t.version();
  for (auto* list : {&b->solids, &b->triggers})
    for (Collider::Impl* c : *list) {
      if (&c->owner->gameObject() == &b->owner->gameObject()) continue;
      // For a part on another object, c->version holds the difference between its transform
      // version and the body's. Versions 12 and 7 match a stored 5; another difference means the
      // part moved on its own.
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
    // Read again instead of using v, because writing the pose back may itself raise the version.
    b->version = t.version();
    return;
  }
  // Bullet places a body by its center of mass, so the offset is turned by the rotation and added:
  // position (1, 0, 0) without rotation and offset (0, 0.5, 0) gives (1, 0.5, 0).
  btTransform frame(bt(q), bt(p + q * b->comOffset));
  if (b->kinematic) {
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its world pose, so the old one is normally left behind. Above 50 units per second the move
    // counts as a jump and gets no velocity: at a step of 0.02 the limit is 1 unit.
    btVector3 moved = frame.getOrigin() - rb->getInterpolationWorldTransform().getOrigin();
    rb->setWorldTransform(frame);
    if (moved.length() > 50.0f * lastDt_) rb->setInterpolationWorldTransform(frame);
  } else {
    // A dynamic body is set down at the new pose with no gap to interpolate, and woken, as it may
    // have been asleep. The last good pose and the frozen axes must follow, or a later reset or
    // freeze would pull it back to the old place.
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

// A move updates the existing object, while a new scale needs a new shape and so a new object.
// Either way the collider counts as moving from then on.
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
  // Stored before the pose is checked, so a bad pose is logged once per change and not at each
  // sync.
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
      makeNonStatic(rb);
    }
    o->forceActivationState(DISABLE_DEACTIVATION);
  }
  // The same jump limit as in syncBody. A trigger carries nothing, so both of its poses are always
  // set.
  btVector3 moved = xf.getOrigin() - o->getInterpolationWorldTransform().getOrigin();
  o->setWorldTransform(xf);
  if (!rb || moved.length() > 50.0f * lastDt_) o->setInterpolationWorldTransform(xf);
  dyn_->updateSingleAabb(o);
}

// Attached triggers are separate Bullet objects that do not follow the body by themselves. Their
// local pose is relative to the body's center of mass frame, so this has to run after the body's
// world transform is set.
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
  // Forces, both poses and both sets of velocities are all replaced, because a single non-finite
  // value left behind would spread again in the next integration.
  rb->clearForces();
  rb->setCenterOfMassTransform(b->lastGood);
  rb->setInterpolationWorldTransform(b->lastGood);
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

// Prepares two lists. awake_ holds each active dynamic Bullet body and is returned; awakeBodies_
// holds only those with a record of ours, and is what afterIntegrate and movedInOrder work on.
std::vector<btRigidBody*>& World::beforeIntegrate(const btAlignedObjectArray<btRigidBody*>& movable) {
  awake_.clear();
  awakeBodies_.clear();
  for (int i = 0, n = movable.size(); i < n; ++i) {
    btRigidBody* rb = movable[i];
    if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
    awake_.push_back(rb);
    Holder* h = holderOf(rb);
    Rigidbody::Impl* b = h && h->kind == Kind::Body ? h->body : nullptr;
    if (!b || !b->inWorld || b->kinematic) continue;
    awakeBodies_.push_back(b);
    if (!finite(rb->getLinearVelocity()) || !finite(rb->getAngularVelocity())) {
      resetToRest(b);
      continue;
    }
    btVector3 w = rb->getAngularVelocity();
    float max = b->maxAngularVelocity;
    float w2 = w.length2();
    // Comparing squares saves the root for bodies within the limit. A limit of 7 and a speed of 14
    // scale the spin by 0.5; with a limit of 0, the second test avoids dividing by zero.
    if (w2 > max * max && w2 > 0) rb->setAngularVelocity(w * (max / std::sqrt(w2)));
  }
  return awake_;
}

void World::afterIntegrate() {
  // Integration has already moved the bodies, so frozen axes are put back afterwards. Relies on
  // awakeBodies_ as filled by beforeIntegrate in the same step.
  if (!anyConstrained_) return;
  for (Rigidbody::Impl* b : awakeBodies_) {
    int c = b->constraints;
    if (!c) continue;
    btRigidBody* rb = b->rb.get();
    btTransform xf = rb->getWorldTransform();
    btVector3 o = xf.getOrigin();
    btVector3 v = rb->getLinearVelocity();
    btVector3 w = rb->getAngularVelocity();
    const int posBits[3] = {FreezePositionX, FreezePositionY, FreezePositionZ};
    const int rotBits[3] = {FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    for (int k = 0; k < 3; ++k) {
      // A frozen axis returns to its captured position and also loses its velocity, or the body
      // would push against the freeze at each step.
      if (c & posBits[k]) {
        o[k] = b->frozenPosition[k];
        v[k] = 0;
      }
      if (c & rotBits[k]) w[k] = 0;
    }
    xf.setOrigin(o);
    // The rotation itself is restored only when all rotation axes are frozen. With fewer, the spin
    // about the frozen axes is stopped, but the orientation reached is kept.
    if ((c & FreezeRotation) == FreezeRotation) xf.setRotation(b->frozenRotation);
    rb->setCenterOfMassTransform(xf);
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
  }
}

// Gives the bodies of this step with parents before children. Without nesting, or with fewer than
// two bodies, the list is returned as it is; the reference is to a reused member and holds until
// the next step refills it.
const std::vector<Rigidbody::Impl*>& World::movedInOrder() {
  const size_t n = awakeBodies_.size();
  if (!anyNested_ || n < 2) return awakeBodies_;
  // By depth, as a parent is shallower than anything below it; Bullet's
  // order within a depth. Counted, so a busy step sorts in one pass.
  constexpr int kDepths = 64;
  size_t start[kDepths + 1] = {};
  bool deep = false;
  for (const Rigidbody::Impl* b : awakeBodies_) {
    if (b->depth >= kDepths) deep = true;
    // Counts go one slot up, so the sums below turn start[d] into the first index for depth d.
    // Depths 0, 2, 0, 1 give starts 0, 2 and 3 for depths 0, 1 and 2.
    ++start[std::min(b->depth, kDepths - 1) + 1];
  }
  for (int d = 0; d < kDepths; ++d) start[d + 1] += start[d];
  awakeSorted_.resize(n);
  for (Rigidbody::Impl* b : awakeBodies_) awakeSorted_[start[std::min(b->depth, kDepths - 1)]++] = b;
  // Depths of 63 and more share the last slot, so their order is still open and an insertion sort
  // settles it. The strict comparison leaves equal depths in Bullet's order.
  if (deep)
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && awakeSorted_[j]->depth < awakeSorted_[j - 1]->depth; --j)
        std::swap(awakeSorted_[j], awakeSorted_[j - 1]);
  return awakeSorted_;
}

}  // namespace sy::phys
