// Raycasts against the Bullet world: closest hit and all hits, with our filters.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/physics/World.h"

namespace sy {

using phys::bt;
using phys::Holder;
using phys::Kind;
using phys::sv;
using phys::World;

namespace phys {

namespace {

// The collider a ray hit stands for: compounds say which child it was.
Collider::Impl* rayCollider(const World& w, const Holder* h, const btCollisionWorld::LocalShapeInfo* info) {
  // A null holder gives a null collider, which toHit in the callbacks treats as no hit.
  if (!h) return nullptr;
  // A holder with a collider of its own answers directly, and the shape info is not looked at.
  if (h->collider) return h->collider;
  int index = -1;
  // Bullet's compound test reports a child hit with shape part -1 and the child's index in the
  // triangle field. A child that filled in its own info, as a mesh does, keeps it, so there the
  // triangle field is not a child index.
  if (info && info->m_shapePart == -1) {
    index = info->m_triangleIndex;
  } else if (h->body && h->body->compound) {
    // A mesh child reported its own triangle; it is the body's mesh collider.
    btCompoundShape* cs = h->body->compound.get();
    // The first mesh child wins. With no mesh child the index stays -1 and colliderAt decides.
    for (int i = 0; i < cs->getNumChildShapes(); ++i)
      if (cs->getChildShape(i)->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        index = i;
        break;
      }
  }
  return w.colliderAt(h, index);
}

// The test per collider, run after the exact hit because children of one compound may sit on
// different layers. Layer n passes when bit n of the mask is set: mask 5 lets through layers 0 and
// 2. A negative layerOf switches the ignored-pair test off.
bool acceptCollider(const Collider::Impl* c, const World::RayFilter& f, const World& w) {
  const GameObject& o = c->owner->gameObject();
  if (!o.activeInHierarchy() || !c->owner->enabled()) return false;
  int layer = o.layer();
  if (!((static_cast<unsigned>(f.layerMask) >> layer) & 1u)) return false;
  if (f.layerOf >= 0 && w.ignored(f.layerOf, layer)) return false;
  return true;
}

// The cheap test per object, run from needsCollision before any shape is tested.
bool acceptHolder(const Holder* h, const World::RayFilter& f) {
  if (!h || h->kind == Kind::Probe) return false;
  if (!f.triggers && h->kind == Kind::Trigger) return false;
  // The check for a null skipBody matters: without it, every holder that has no body would be
  // skipped.
  if (f.skipBody && h->body == f.skipBody) return false;
  return true;
}

struct Hit {
  float fraction;
  Collider::Impl* collider;
  Holder* holder;
  btVector3 normal;
};

// What both ray callbacks share: the exact ray test, the filter, and turning
// Bullet's raw result into a Hit on one of our colliders.
struct FilteredCallback : btCollisionWorld::RayResultCallback {
  FilteredCallback(const World& w, const World::RayFilter& f) : world(w), filter(f) {
    // Asks for the GJK convex cast in place of Bullet's faster, less exact default.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  // Replaces the base class's group and mask test, so only acceptHolder decides here.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return acceptHolder(holderOf(static_cast<btCollisionObject*>(p->m_clientObject)), filter);
  }
  // False when the result is not a collider the filter lets through.
  bool toHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Hit& out) const {
    Holder* h = holderOf(r.m_collisionObject);
    Collider::Impl* c = rayCollider(world, h, r.m_localShapeInfo);
    if (!c || !acceptCollider(c, filter, world)) return false;
    // A local normal is only rotated into the world; a direction takes no translation.
    out = {r.m_hitFraction, c, h,
           normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal};
    return true;
  }
  // Both are references, so the callback must not outlive the world or the filter.
  const World& world;
  const World::RayFilter& filter;
};

struct ClosestCallback : FilteredCallback {
  using FilteredCallback::FilteredCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    Hit hit;
    // A refused hit leaves the closest fraction as it was, so a collider behind it can still be
    // found.
    if (!toHit(r, normalInWorld, hit)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = hit;
    return m_closestHitFraction;
  }
  Hit best{1, nullptr, nullptr, btVector3(0, 1, 0)};
};

struct AllCallback : FilteredCallback {
  using FilteredCallback::FilteredCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Hit hit;
    if (toHit(r, normalInWorld, hit)) {
      m_collisionObject = r.m_collisionObject;
      hits.push_back(hit);
    }
    // The fraction is never lowered, so far hits are not cut off by near ones. Hits are not merged
    // by collider either.
    return m_closestHitFraction;  // keep looking
  }
  std::vector<Hit> hits;
};

// How far a ray can usefully go: to the far side of everything in the world.
float reachOf(btDiscreteDynamicsWorld* dyn, btBroadphaseInterface* bp, const Vec3& origin) {
  btVector3 lo, hi;
  bp->getBroadphaseAabb(lo, hi);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 takes high x, low y and high z.
    Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    far = std::max(far, distance(corner, origin));
  }
  (void)dyn;
  // The extra unit keeps the ray's end beyond the farthest corner. Bounds that are not finite fall
  // back to a fixed reach.
  return std::isfinite(far) ? far + 1.0f : 1e6f;
}

RaycastHit toHit(const Hit& h, const Vec3& origin, const Vec3& dir, float length) {
  RaycastHit out;
  // The fraction is relative to the shortened ray: 0.25 of a length of 20 is a distance of 5.
  out.distance = h.fraction * length;
  out.point = origin + dir * out.distance;
  out.normal = sv(h.normal).normalized();
  out.collider = h.collider->owner;
  out.rigidbody = h.collider->body ? h.collider->body->owner : nullptr;
  return out;
}

}  // namespace

bool World::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const RayFilter& f, RaycastHit& hit,
                    Holder** holderOut) {
  if (!dyn_ || dyn_->getNumCollisionObjects() == 0) return false;
  float len = dir.magnitude();
  // Written as negated comparisons so that NaN fails too. An infinite maxDistance passes, and
  // reachOf then bounds it.
  if (!(len > 1e-12f) || !isFinite(dir) || !isFinite(origin) || !(maxDistance > 0)) return false;
  Vec3 d = dir / len;
  float length = std::min(maxDistance, reachOf(dyn_.get(), broadphase_.get(), origin));
  ClosestCallback cb(*this, f);
  dyn_->rayTest(bt(origin), bt(origin + d * length), cb);
  // On a miss both hit and holderOut are left untouched.
  if (!cb.best.collider) return false;
  hit = toHit(cb.best, origin, d, length);
  if (holderOut) *holderOut = cb.best.holder;
  return true;
}

std::vector<RaycastHit> World::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  if (!dyn_ || dyn_->getNumCollisionObjects() == 0) return out;
  float len = dir.magnitude();
  if (!(len > 1e-12f) || !isFinite(dir) || !isFinite(origin) || !(maxDistance > 0)) return out;
  Vec3 d = dir / len;
  float length = std::min(maxDistance, reachOf(dyn_.get(), broadphase_.get(), origin));
  RayFilter f;
  f.layerMask = layerMask;
  AllCallback cb(*this, f);
  dyn_->rayTest(bt(origin), bt(origin + d * length), cb);
  // Nearest first; equal fractions go by collider serial, so the order does not depend on how
  // Bullet walked the world.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
  });
  for (const Hit& h : cb.hits) out.push_back(toHit(h, origin, d, length));
  return out;
}

}  // namespace phys
}  // namespace sy
