// Contact pairs: begun manifolds turned into one enter event per collider pair.

#include "platform/physics/World.h"

#include <algorithm>

namespace sy::phys {

namespace {

// The smaller serial goes into the high half, so both orders of a pair give one key: pairKey(7, 3)
// and pairKey(3, 7) are both (3 << 32) | 7. A key of 0 stands for "not counted" in the manifold
// entries.
uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

// ---------------------------------------------------------------- contacts

void World::manifoldStarted(btPersistentManifold* m) {
  // Colliders are not looked up here; processStarted does that once contact points can be read. An
  // entry left under a reused address is reset to pending.
  ManifoldEntry& e = manifolds_[m];
  e.pending = true;
  e.key = 0;
  started_.push_back(m);
}

// A manifold can end before processStarted has reached it. It was then never counted, so its entry
// is just dropped, and the pointer still in started_ is skipped later because no entry is found
// for it.
void World::manifoldEnded(btPersistentManifold* m) {
  auto it = manifolds_.find(m);
  if (it == manifolds_.end()) return;
  if (!it->second.pending && it->second.key) lapse(it->second.key);
  manifolds_.erase(it);
}

// A pair may be held by several manifolds, and lapses when the last one lets go. The entry stays
// in the map with its step number, which lets processStarted tell a short gap from a new contact.
void World::lapse(uint64_t key) {
  auto p = pairs_.find(key);
  if (p == pairs_.end()) return;
  if (--p->second.count <= 0) {
    p->second.count = 0;
    p->second.lapsedAt = steps_;
    lapsed_.push_back(key);
  }
}

// A holder with its own collider ignores the child index. For a body the index picks a child of
// the compound, which has meaning only while that compound is the shape in use; otherwise the
// result is null and processStarted raises no event.
Collider::Impl* World::colliderAt(const Holder* h, int childIndex) const {
  if (!h) return nullptr;
  if (h->collider) return h->collider;
  if (h->kind != Kind::Body || !h->body || !h->body->compound || h->body->shapeInUse != h->body->compound.get())
    return nullptr;
  btCompoundShape* cs = h->body->compound.get();
  if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return nullptr;
  return static_cast<Collider::Impl*>(cs->getChildShape(childIndex)->getUserPointer());
}

// Trigger pairs need a body on either side, and a kinematic one is enough. Solid pairs need at
// least one body that is not kinematic, so two kinematic bodies raise nothing.
bool World::qualifies(const Collider::Impl* a, const Collider::Impl* b, bool& trigger) const {
  bool ta = a->trigger || a->shapeKind == ShapeKind::Wheel;
  bool tb = b->trigger || b->shapeKind == ShapeKind::Wheel;
  // Tested before the trigger case, because ta or tb is already true for a wheel. A wheel against
  // a real trigger falls through and counts as a trigger pair.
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
  // Swapped with a kept list, so neither loses its capacity.
  std::vector<btPersistentManifold*>& pending = startedWork_;
  pending.clear();
  pending.swap(started_);
  for (btPersistentManifold* m : pending) {
    auto it = manifolds_.find(m);
    // An address that ended and began again can be listed twice; the first pass clears pending, so
    // the second is skipped here.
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
    // Counted before the tests below, so that lapse balances it even when no event is raised.
    // Further manifolds of the same pair raise the count without a second event.
    if (++pe.count != 1) continue;
    // A pair that lapsed at step 100 and touches again at step 102 stays silent; at step 103 it
    // raises a new event.
    if (steps_ - pe.lapsedAt <= 2) continue;  // a flicker, or the body was rebuilt
    bool trig = false;
    if (!qualifies(c0, c1, trig)) continue;
    ContactEvent e;
    e.key = key;
    e.trigger = trig;
    // Side a is the collider with the lower serial, whichever body Bullet put first, and the
    // normal is flipped to match.
    bool swap = c0->serial > c1->serial;
    Collider::Impl* ca = swap ? c1 : c0;
    Collider::Impl* cb = swap ? c0 : c1;
    e.a = ca->owner;
    e.b = cb->owner;
    Vec3 pa = sv(pt.getPositionWorldOnA()), pb = sv(pt.getPositionWorldOnB());
    e.point = (pa + pb) * 0.5f;
    Vec3 nB = sv(pt.m_normalWorldOnB);  // from body 1 toward body 0
    e.normalOnA = swap ? -nB : nB;
    // Velocity of the contact point itself, linear plus angular cross offset: a spin of (0, 2, 0)
    // at offset (3, 0, 0) adds (0, 0, -6). A collider without a body counts as still.
    auto velocityAt = [&](const Collider::Impl* c) {
      if (!c->body || !c->body->rb) return Vec3{};
      const Rigidbody::Impl* b = c->body;
      Vec3 rel = e.point - sv(b->rb->getCenterOfMassPosition());
      return b->kinematic ? sv(b->rb->getVelocityInLocalPoint(bt(rel)))
                          : b->linearBefore(steps_) + cross(b->angularBefore(steps_), rel);
    };
    e.velocityA = velocityAt(ca);
    e.velocityB = velocityAt(cb);
    out.push_back(e);
  }
}

// Side a hears of the contact before side b. Both colliders are checked again in between and
// before each receiver, since a hook may destroy or deactivate either one.
void World::deliver(const std::vector<ContactEvent>& events) {
  if (events.empty()) return;
  inDelivery_ = true;
  auto alive = [](const Ref<Collider>& c) { return c && c->gameObject().activeInHierarchy(); };
  auto side = [&](const ContactEvent& e, bool toA) {
    Collider* self = toA ? e.a.get() : e.b.get();
    Collider* other = toA ? e.b.get() : e.a.get();
    // The collider's own object, then its body's object when that is another one.
    Ref<GameObject> targets[2] = {&self->gameObject(), nullptr};
    Rigidbody::Impl* sb = self->impl()->body;
    if (sb && &sb->owner->gameObject() != &self->gameObject()) targets[1] = &sb->owner->gameObject();
    // Reused, contact list capacity included.
    Collision& col = collisionBuf_;
    std::vector<ContactPoint> points = std::move(col.contacts);
    points.clear();
    col = Collision{};
    col.contacts = std::move(points);
    if (!e.trigger) {
      col.gameObject = &other->gameObject();
      col.collider = other;
      col.rigidbody = other->impl()->body ? other->impl()->body->owner : nullptr;
      // Seen from the receiver: the other collider's velocity minus its own. The normal changes
      // sign with the side too.
      col.relativeVelocity = toA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
      col.contacts.push_back({e.point, toA ? e.normalOnA : -e.normalOnA});
    }
    for (auto& target : targets) {
      if (!target || !target->activeInHierarchy()) continue;
      // The receivers are taken before any of them runs: a hook may add or
      // remove components.
      std::vector<Ref<Component>>& recv = receiverBuf_;
      recv.clear();
      for (auto& c : target->components()) recv.emplace_back(c.get());
      for (auto& r : recv) {
        // This leaves the lambda only; the loop below goes on with the next event.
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
