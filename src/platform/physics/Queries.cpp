// Raycasts, the Physics facade, pointer picking and the scene-file forms of
// the physics field types.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Input.h"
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
  if (!h) return nullptr;
  // A holder made for a single collider needs no further search.
  if (h->collider) return h->collider;
  int index = -1;
  // For a convex child of a compound Bullet reports shape part -1 and puts the child's index where
  // the triangle index would be, so a hit on the third child arrives as -1 and 2.
  if (info && info->m_shapePart == -1) {
    index = info->m_triangleIndex;
  } else if (h->body && h->body->compound) {
    // A mesh child reported its own triangle; it is the body's mesh collider.
    btCompoundShape* cs = h->body->compound.get();
    // The triangle number says nothing about which child it belongs to, so the first mesh child
    // stands for the hit. This counts on a body having at most one.
    for (int i = 0; i < cs->getNumChildShapes(); ++i)
      if (cs->getChildShape(i)->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        index = i;
        break;
      }
  }
  return w.colliderAt(h, index);
}

// Asked per collider after the shape was hit, because the colliders of one compound body may sit
// on different objects with their own layers and enabled states.
bool acceptCollider(const Collider::Impl* c, const World::RayFilter& f, const World& w) {
  const GameObject& o = c->owner->gameObject();
  if (!o.activeInHierarchy() || !c->owner->enabled()) return false;
  int layer = o.layer();
  // Bit n of the mask lets layer n through: a mask of 5 accepts layers 0 and 2. The cast keeps the
  // shift free of sign bits for masks such as -1.
  if (!((static_cast<unsigned>(f.layerMask) >> layer) & 1u)) return false;
  // With a layer given in layerOf, the ray also passes through layers that this one ignores in
  // collisions; a negative value leaves this test out.
  if (f.layerOf >= 0 && w.ignored(f.layerOf, layer)) return false;
  return true;
}

// The tests that hold for a whole Bullet object, made before its shape is looked at. Probes are
// never hit, triggers only on request, and skipBody lets a ray start inside a body without hitting
// it.
bool acceptHolder(const Holder* h, const World::RayFilter& f) {
  if (!h || h->kind == Kind::Probe) return false;
  if (!f.triggers && h->kind == Kind::Trigger) return false;
  if (f.skipBody && h->body == f.skipBody) return false;
  return true;
}

// An accepted hit: how far along the ray it lies, from 0 to 1, and its normal in world space. The
// pointers are borrowed and meant for use within one query.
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
    // Bullet's default convex ray test is faster but more approximate.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  // Turning an object down here saves the exact test on its shape.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return acceptHolder(holderOf(static_cast<btCollisionObject*>(p->m_clientObject)), filter);
  }
  // False when the result is not a collider the filter lets through.
  bool toHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Hit& out) const {
    Holder* h = holderOf(r.m_collisionObject);
    Collider::Impl* c = rayCollider(world, h, r.m_localShapeInfo);
    if (!c || !acceptCollider(c, filter, world)) return false;
    // Some shapes report the normal in the object's own space; it is then turned by the object's
    // rotation, so Hit holds world normals only.
    out = {r.m_hitFraction, c, h,
           normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal};
    return true;
  }
  // Held by reference, so the filter has to outlive the callback.
  const World& world;
  const World::RayFilter& filter;
};

// Keeps the nearest accepted hit. Bullet takes the returned fraction as the new end of the ray, so
// anything farther is cut off.
struct ClosestCallback : FilteredCallback {
  using FilteredCallback::FilteredCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    Hit hit;
    // A refused hit must not shorten the ray, or it would hide what lies behind it: with a refused
    // hit at 0.3 and an accepted one at 0.5, the answer is 0.5.
    if (!toHit(r, normalInWorld, hit)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = hit;
    return m_closestHitFraction;
  }
  // The null collider is how World::raycast sees that nothing was accepted.
  Hit best{1, nullptr, nullptr, btVector3(0, 1, 0)};
};

// Collects accepted hits in the order Bullet reports them. Nothing is merged, so a mesh the ray
// crosses twice can appear twice; raycastAll does the sorting.
struct AllCallback : FilteredCallback {
  using FilteredCallback::FilteredCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Hit hit;
    if (toHit(r, normalInWorld, hit)) {
      m_collisionObject = r.m_collisionObject;
      hits.push_back(hit);
    }
    // Still 1, the full ray, since nothing here lowers it.
    return m_closestHitFraction;  // keep looking
  }
  std::vector<Hit> hits;
};

// How far a ray can usefully go: to the far side of everything in the world.
float reachOf(btDiscreteDynamicsWorld* dyn, btBroadphaseInterface* bp, const Vec3& origin) {
  // Finds the farthest corner of the box around all objects. Hits are fractions of the ray's
  // length, so a very long or infinite ray would lose precision or break down. For a box from -10
  // to 10 on each axis and an origin at its centre the reach is about 17.3 + 1.
  btVector3 lo, hi;
  bp->getBroadphaseAabb(lo, hi);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the high or low side per axis: i = 5 takes high x, low y and
    // high z.
    Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    far = std::max(far, distance(corner, origin));
  }
  (void)dyn;
  // The extra unit keeps a surface at the very edge of the box from falling on the ray's end.
  return std::isfinite(far) ? far + 1.0f : 1e6f;
}

// `dir` must be of unit length and `length` the one the ray was cast with: a fraction of 0.25 on a
// ray of 40 is a distance of 10. The rigidbody is null for a collider without a body.
RaycastHit toHit(const Hit& h, const Vec3& origin, const Vec3& dir, float length) {
  RaycastHit out;
  out.distance = h.fraction * length;
  out.point = origin + dir * out.distance;
  out.normal = sv(h.normal).normalized();
  out.collider = h.collider->owner;
  out.rigidbody = h.collider->body ? h.collider->body->owner : nullptr;
  return out;
}

}  // namespace

// Casts a ray and reports the nearest accepted collider. `hit` and `holderOut` are written only
// when the result is true. It does not flush, which is left to the caller.
bool World::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const RayFilter& f, RaycastHit& hit,
                    Holder** holderOut) {
  if (!dyn_ || dyn_->getNumCollisionObjects() == 0) return false;
  float len = dir.magnitude();
  // The comparisons are written in the negative so that NaN fails them as well; a zero direction
  // or a distance of 0 is a miss, not an error.
  if (!(len > 1e-12f) || !isFinite(dir) || !isFinite(origin) || !(maxDistance > 0)) return false;
  // With a unit direction maxDistance counts in world units: (0, 0, 5) with a maximum of 10
  // reaches 10, not 50.
  Vec3 d = dir / len;
  // An infinite maxDistance is allowed, since the reach bounds it.
  float length = std::min(maxDistance, reachOf(dyn_.get(), broadphase_.get(), origin));
  ClosestCallback cb(*this, f);
  dyn_->rayTest(bt(origin), bt(origin + d * length), cb);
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
  // Everything but the mask keeps the filter's defaults.
  f.layerMask = layerMask;
  AllCallback cb(*this, f);
  dyn_->rayTest(bt(origin), bt(origin + d * length), cb);
  // Bullet reports hits in no useful order. Equal fractions go by the collider's serial, so the
  // same scene gives the same list, and the stable sort keeps the reported order for one collider
  // hit twice at the same place.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
  });
  for (const Hit& h : cb.hits) out.push_back(toHit(h, origin, d, length));
  return out;
}

}  // namespace phys

// ------------------------------------------------------------------ facade

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Vec3 Physics::gravity() { return World::get().gravity(); }
void Physics::setGravity(const Vec3& g) { World::get().setGravity(g); }

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
  World& w = World::get();
  // Neither World::raycast nor World::raycastAll flushes, so their callers here do.
  w.flush(false);
  World::RayFilter f;
  f.layerMask = layerMask;
  return w.raycast(origin, direction, maxDistance, f, hit);
}

// The found hit is dropped; only the yes or no is passed on.
bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  return raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask) {
  World& w = World::get();
  w.flush(false);
  return w.raycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

// `ray` is set only when there is a main camera.
bool Physics::cameraRay(Vec2 screenPoint, Ray& ray) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  ray = cam->screenPointToRay(screenPoint);
  return true;
}

// A missing camera looks the same to the caller as a ray that hit nothing.
bool Physics::raycastFromCamera(Vec2 screenPoint, RaycastHit& hit, float maxDistance, int layerMask) {
  Ray ray;
  if (!cameraRay(screenPoint, ray)) return false;
  return raycast(ray, hit, maxDistance, layerMask);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) { World::get().ignoreLayers(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) { return World::get().ignored(a, b); }
int Physics::objectCount() { return World::get().objectCount(); }
long Physics::stepCount() { return World::get().steps(); }

namespace {

// The object pressed by pointer button 0, and its body's object.
std::vector<Ref<GameObject>>& pressed() {
  // Held as Refs because a pressed object may be destroyed before the button comes up.
  static std::vector<Ref<GameObject>> p;
  return p;
}

void callPointer(GameObject& o, bool down) {
  // A handler may add, remove or destroy components, so the calls go over a copy of the list, and
  // each entry is checked again when its turn comes.
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    // Asked before each call: once a handler switches the object off, its remaining components
    // hear nothing.
    if (!o.activeInHierarchy()) return;
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (down)
      c->onPointerDown();
    else
      c->onPointerUp();
  }
}

// Runs the press before the release, so a click that begins and ends in one frame still gives both
// calls in order.
void pointerPick() {
  if (Input::getMouseButtonDown(0)) {
    pressed().clear();
    Camera* cam = Camera::main();
    RaycastHit hit;
    if (cam && Physics::raycast(cam->screenPointToRay(Input::mousePosition()), hit, cam->farClip)) {
      pressed().emplace_back(hit.gameObject());
      // The body's object is added only when it differs from the collider's, so no object hears
      // the same press twice.
      if (hit.rigidbody && &hit.rigidbody->gameObject() != hit.gameObject())
        pressed().emplace_back(&hit.rigidbody->gameObject());
      // A handler may change pressed(), for instance through install, so the loop runs over a
      // copy.
      auto targets = pressed();
      for (auto& t : targets)
        if (t && t->activeInHierarchy()) callPointer(*t, true);
    }
  }
  if (Input::getMouseButtonUp(0)) {
    // The release goes to the objects that were pressed, wherever the pointer is by now. The list
    // is emptied before the handlers run, as a moved-from vector has no promised content.
    auto targets = std::move(pressed());
    pressed().clear();
    for (auto& t : targets)
      if (t && t->activeInHierarchy()) callPointer(*t, false);
  }
}

}  // namespace

void Physics::install() {
  World::get().install();
  // A press from before the install must not get its release afterwards.
  pressed().clear();
  FrameHooks& h = Engine::get().hooks();
  // The world is looked up on each step, not captured.
  h.physicsStep = [](float dt) { World::get().step(dt); };
  h.pointerPick = pointerPick;
}

// -------------------------------------------------------------- file forms

namespace {

// A settings struct of named numbers, as scene files give it: {"spring": 1, ...}.
template <class S>
using NumberField = std::pair<const char*, float S::*>;

// Reads the object into a copy of `out` and keeps it only when every key is
// known and a number, so a bad value leaves the field as it was.
template <class S, size_t N>
bool readNumbers(const Value& v, S& out, const NumberField<S> (&fields)[N], std::string& e) {
  if (!v.isObject()) {
    e = std::string("expected an object, got ") + v.kindName();
    return false;
  }
  // Keys left out keep the value `out` had, because the copy starts from it.
  S s = out;
  for (const auto& [k, val] : v.asObject()) {
    if (k == "comment") continue;
    float* target = nullptr;
    for (const auto& f : fields)
      if (k == f.first) target = &(s.*(f.second));
    if (!target) {
      e = "unknown key '" + k + "'";
      return false;
    }
    if (!valueToFloat(val, *target, e)) {
      e = "'" + k + "': " + e;
      return false;
    }
  }
  out = s;
  return true;
}

// Each field in the table is written, defaults included, under the same keys readNumbers accepts.
template <class S, size_t N>
Value numbers(const S& x, const NumberField<S> (&fields)[N]) {
  Value::Object o;
  for (const auto& f : fields) o.emplace_back(f.first, Value(x.*(f.second)));
  return Value(std::move(o));
}

// A row here is what makes a member readable and writable; the same table serves both directions.
const NumberField<PhysicMaterial> kMaterialFields[] = {{"dynamicFriction", &PhysicMaterial::dynamicFriction},
                                                       {"staticFriction", &PhysicMaterial::staticFriction},
                                                       {"bounciness", &PhysicMaterial::bounciness}};
const NumberField<JointSpring> kSpringFields[] = {{"spring", &JointSpring::spring},
                                                  {"damper", &JointSpring::damper},
                                                  {"targetPosition", &JointSpring::targetPosition}};
const NumberField<WheelFrictionCurve> kFrictionFields[] = {{"extremumSlip", &WheelFrictionCurve::extremumSlip},
                                                           {"extremumValue", &WheelFrictionCurve::extremumValue},
                                                           {"asymptoteSlip", &WheelFrictionCurve::asymptoteSlip},
                                                           {"asymptoteValue", &WheelFrictionCurve::asymptoteValue},
                                                           {"stiffness", &WheelFrictionCurve::stiffness}};
const NumberField<SoftJointLimit> kLimitFields[] = {{"limit", &SoftJointLimit::limit},
                                                    {"bounciness", &SoftJointLimit::bounciness},
                                                    {"contactDistance", &SoftJointLimit::contactDistance}};
// Values are taken as given, negative ones too; driveJoint deals with those when it uses them.
const NumberField<JointDrive> kDriveFields[] = {{"positionSpring", &JointDrive::positionSpring},
                                                {"positionDamper", &JointDrive::positionDamper},
                                                {"maximumForce", &JointDrive::maximumForce}};

}  // namespace

// On failure `e` names the key at fault, or the kind of value found instead of an object.
bool ValueTraits<PhysicMaterial>::from(const Value& v, PhysicMaterial& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kMaterialFields, e);
}
Value ValueTraits<PhysicMaterial>::to(const PhysicMaterial& x) { return numbers(x, kMaterialFields); }

bool ValueTraits<JointSpring>::from(const Value& v, JointSpring& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kSpringFields, e);
}
Value ValueTraits<JointSpring>::to(const JointSpring& x) { return numbers(x, kSpringFields); }

bool ValueTraits<WheelFrictionCurve>::from(const Value& v, WheelFrictionCurve& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kFrictionFields, e);
}
Value ValueTraits<WheelFrictionCurve>::to(const WheelFrictionCurve& x) { return numbers(x, kFrictionFields); }

// The words are matched exactly, case included. `out` changes only when one of them fits.
bool ValueTraits<JointMotion>::from(const Value& v, JointMotion& out, LoadContext*, std::string& e) {
  if (v.isString()) {
    const std::string& s = v.asString();
    if (s == "Locked") out = JointMotion::Locked;
    else if (s == "Limited") out = JointMotion::Limited;
    else if (s == "Free") out = JointMotion::Free;
    else {
      e = "unknown joint motion '" + s + "' (Locked, Limited or Free)";
      return false;
    }
    return true;
  }
  e = std::string("expected \"Locked\", \"Limited\" or \"Free\", got ") + v.kindName();
  return false;
}
// Free is the fallback, so a value outside the enum would also be written as Free.
Value ValueTraits<JointMotion>::to(const JointMotion& x) {
  return Value(x == JointMotion::Locked ? "Locked" : x == JointMotion::Limited ? "Limited" : "Free");
}

bool ValueTraits<SoftJointLimit>::from(const Value& v, SoftJointLimit& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kLimitFields, e);
}
Value ValueTraits<SoftJointLimit>::to(const SoftJointLimit& x) { return numbers(x, kLimitFields); }

bool ValueTraits<JointDrive>::from(const Value& v, JointDrive& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kDriveFields, e);
}
Value ValueTraits<JointDrive>::to(const JointDrive& x) { return numbers(x, kDriveFields); }

}  // namespace sy
