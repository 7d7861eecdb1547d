// Collider components: registration with the world, bounds and nearest
// points from the object's current pose, and their scene tables.

#include <algorithm>
#include <cmath>

#include "platform/physics/World.h"

namespace sy {

using phys::ShapeKind;
using phys::World;

namespace {

// Tells the kind from the object's dynamic type, so it needs a fully built object; whatever
// matches none of the four casts counts as a wheel.
ShapeKind kindOf(const Collider* c) {
  if (dynamic_cast<const BoxCollider*>(c)) return ShapeKind::Box;
  if (dynamic_cast<const SphereCollider*>(c)) return ShapeKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(c)) return ShapeKind::Capsule;
  if (dynamic_cast<const MeshCollider*>(c)) return ShapeKind::Mesh;
  return ShapeKind::Wheel;
}

// Drops the sign of a mirrored scale, so that a scale of -2 gives sizes of 2 and not negative
// extents or a reversed clamp range.
Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Extents of a box of half size `half` turned by `q`.
Vec3 turnedExtents(const Quat& q, const Vec3& half) {
  // Each world extent sums what the three turned box axes add along it, without sign. A half size
  // of (2, 1, 1) turned 90 degrees about z gives (1, 2, 1).
  Vec3 ax = q * Vec3(1, 0, 0), ay = q * Vec3(0, 1, 0), az = q * Vec3(0, 0, 1);
  return {std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
          std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
          std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
}

struct CapsuleGeo {
  Vec3 a, b;  // segment ends
  float r;
};

// World-space capsule as a segment and a radius. The height includes the round caps, so the radius
// is taken off each half: height 2 and radius 0.5 at scale 1 put the ends 0.5 from the centre. A
// height below twice the radius collapses the segment to a point, which makes a sphere.
CapsuleGeo capsuleGeo(const CapsuleCollider& c) {
  const Transform& t = c.transform();
  Vec3 s = absScale(t.lossyScale());
  // Used as an index into the vectors below, so a scene value outside 0..2 is clamped: 5 becomes
  // 2, the z axis.
  int d = std::clamp(c.direction, 0, 2);
  // The radius grows with the larger scale of the two axes across the capsule; the height uses the
  // scale along it.
  float other = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  float r = c.radius * other;
  float half = std::max(0.0f, c.height * s[d] * 0.5f - r);
  Vec3 axis;
  axis[d] = 1;
  Vec3 dir = t.rotation() * axis;
  Vec3 ctr = t.transformPoint(c.center);
  return {ctr - dir * half, ctr + dir * half, r};
}

Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float l2 = ab.sqrMagnitude();
  // Both ends coincide when the capsule has collapsed to a sphere; returning here avoids dividing
  // by zero.
  if (l2 <= 0) return a;
  float t = std::clamp(dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * t;
}

}  // namespace

// ------------------------------------------------------------------ Bounds

bool Bounds::contains(const Vec3& p) const {
  Vec3 lo = min(), hi = max();
  // The faces count as inside.
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vec3 Bounds::closestPoint(const Vec3& p) const {
  Vec3 lo = min(), hi = max();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// ---------------------------------------------------------------- Collider

Collider::Collider() : impl_(new Impl) { impl_->owner = this; }

Collider::~Collider() {
  // Uses the stored kind because kindOf would fail here: the derived part is already destroyed, so
  // every cast would give null and the answer would be Wheel. The removal must come before the
  // delete, since the world was given this pointer.
  if (impl_->registered && impl_->shapeKind != ShapeKind::Wheel) World::get().removeCollider(impl_);
  delete impl_;
}

void Collider::onEnable() {
  // Set before addCollider and kept, because onDisable, onDestroy and the destructor choose their
  // path by it.
  impl_->shapeKind = kindOf(this);
  World::get().addCollider(impl_);
}

void Collider::onDisable() {
  if (impl_->shapeKind != ShapeKind::Wheel) World::get().removeCollider(impl_);
}

void Collider::onDestroy() {
  if (impl_->shapeKind == ShapeKind::Wheel)
    World::get().removeWheel(static_cast<WheelCollider*>(this)->wheelImpl());
  else
    World::get().removeCollider(impl_);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!impl_->registered) return nullptr;
  // The body link is read only after the world has resolved its pending state.
  World::get().ensureResolved();
  return impl_->body ? impl_->body->owner : nullptr;
}

bool Collider::inWorld() const {
  if (!impl_->registered) return false;
  World::get().ensureResolved();
  if (impl_->shapeKind != ShapeKind::Wheel) World::get().pollNow(impl_);
  // A wheel counts as in the world once it has a body; other shapes are polled first and then need
  // both flags.
  if (impl_->shapeKind == ShapeKind::Wheel) return impl_->body != nullptr;
  return impl_->valid && impl_->inWorld;
}

// Axis-aligned box in world space, worked out from the object's pose at the call. An unregistered
// collider, or one with no usable size or mesh, gets a box at the object's position with its
// extents left as constructed.
Bounds Collider::bounds() const {
  Bounds b;
  const Transform& t = transform();
  b.center = t.position();
  if (!impl_->registered) return b;
  Vec3 s = absScale(t.lossyScale());
  switch (impl_->shapeKind == ShapeKind::Wheel ? ShapeKind::Wheel : kindOf(this)) {
    case ShapeKind::Box: {
      auto& c = static_cast<const BoxCollider&>(*this);
      // Written as a negated test so that a NaN size is turned away too.
      if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0)) return b;
      b.center = t.transformPoint(c.center);
      b.extents = turnedExtents(t.rotation(), scale(c.size, s) * 0.5f);
      break;
    }
    case ShapeKind::Sphere: {
      auto& c = static_cast<const SphereCollider&>(*this);
      if (!(c.radius > 0)) return b;
      float r = c.radius * std::max({s.x, s.y, s.z});
      b.center = t.transformPoint(c.center);
      b.extents = Vec3(r, r, r);
      break;
    }
    case ShapeKind::Capsule: {
      auto& c = static_cast<const CapsuleCollider&>(*this);
      if (!(c.radius > 0 && c.height > 0)) return b;
      CapsuleGeo g = capsuleGeo(c);
      Vec3 lo{std::min(g.a.x, g.b.x), std::min(g.a.y, g.b.y), std::min(g.a.z, g.b.z)};
      Vec3 hi{std::max(g.a.x, g.b.x), std::max(g.a.y, g.b.y), std::max(g.a.z, g.b.z)};
      b.center = (lo + hi) * 0.5f;
      // The box around the two segment ends, widened by the radius on every axis.
      b.extents = (hi - lo) * 0.5f + Vec3(g.r, g.r, g.r);
      break;
    }
    case ShapeKind::Mesh: {
      const MeshFilter* mf = gameObject().getComponent<MeshFilter>();
      std::shared_ptr<const Mesh> mesh = mf ? mf->mesh() : nullptr;
      if (!mesh || mesh->positions.empty()) return b;
      // Starts inside out so that the first vertex sets both corners. The empty mesh has already
      // returned, so the infinities never reach the result.
      Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
      for (const Vec3& v : mesh->positions) {
        // Every vertex is transformed on each call, so the box fits the turned mesh closely but
        // the cost grows with the vertex count.
        Vec3 w = t.transformPoint(v);
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], w[k]);
          hi[k] = std::max(hi[k], w[k]);
        }
      }
      b.center = (lo + hi) * 0.5f;
      b.extents = (hi - lo) * 0.5f;
      break;
    }
    case ShapeKind::Wheel: {
      auto& w = static_cast<const WheelCollider&>(*this);
      Vec3 p;
      Quat q;
      w.getWorldPose(p, q);
      b.center = p;
      b.extents = Vec3(w.radius, w.radius, w.radius);
      break;
    }
  }
  return b;
}

Vec3 Collider::closestPoint(const Vec3& p) const {
  if (!impl_->registered) return p;
  const Transform& t = transform();
  Vec3 s = absScale(t.lossyScale());
  switch (impl_->shapeKind == ShapeKind::Wheel ? ShapeKind::Wheel : kindOf(this)) {
    case ShapeKind::Box: {
      auto& c = static_cast<const BoxCollider&>(*this);
      Vec3 half = scale(c.size, s) * 0.5f;
      Quat q = t.rotation();
      Vec3 ctr = t.transformPoint(c.center);
      // In the box's own axes the nearest point is a clamp per axis: with half size (1, 1, 1), a
      // local (3, 0.5, -2) becomes (1, 0.5, -1). A point inside comes back as itself, apart from
      // rounding.
      Vec3 local = q.inverse() * (p - ctr);
      for (int k = 0; k < 3; ++k) local[k] = std::clamp(local[k], -half[k], half[k]);
      return ctr + q * local;
    }
    case ShapeKind::Sphere: {
      auto& c = static_cast<const SphereCollider&>(*this);
      float r = c.radius * std::max({s.x, s.y, s.z});
      Vec3 ctr = t.transformPoint(c.center);
      Vec3 d = p - ctr;
      float m = d.magnitude();
      // A point inside is its own answer, which also keeps a zero distance out of the division.
      // With radius 1 and a point 4 away, the offset is scaled by 1/4.
      return m <= r ? p : ctr + d * (r / m);
    }
    case ShapeKind::Capsule: {
      CapsuleGeo g = capsuleGeo(static_cast<const CapsuleCollider&>(*this));
      Vec3 on = closestOnSegment(g.a, g.b, p);
      Vec3 d = p - on;
      float m = d.magnitude();
      return m <= g.r ? p : on + d * (g.r / m);
    }
    case ShapeKind::Mesh:
    case ShapeKind::Wheel: break;
  }
  // Meshes and wheels answer with the nearest point of their axis-aligned box, not of their
  // surface.
  return bounds().closestPoint(p);
}

// ------------------------------------------------------------ scene tables

SY_REGISTER_BASE(Collider) { t.field("isTrigger", &Collider::isTrigger).field("material", &Collider::material); }

SY_REGISTER_DERIVED(BoxCollider, Collider) { t.field("center", &BoxCollider::center).field("size", &BoxCollider::size); }

SY_REGISTER_DERIVED(SphereCollider, Collider) {
  t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

SY_REGISTER_DERIVED(CapsuleCollider, Collider) {
  t.field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

// No fields of its own: bounds takes the vertices from the MeshFilter on the same object.
SY_REGISTER_DERIVED(MeshCollider, Collider) {}

}  // namespace sy
