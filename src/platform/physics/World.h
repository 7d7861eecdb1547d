#pragma once
// The Bullet world behind Physics.h, and the implementation records of the
// physics components. Internal to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Physics.h"

namespace sy {

namespace phys {

class World;

// What one Bullet collision object stands for.
enum class Kind : uint8_t {
  Body,     // a Rigidbody: its solid colliders as one (compound) shape
  Solid,    // a static solid collider
  Trigger,  // a trigger collider, static or following its body
  Probe,    // a wheel collider's trigger sphere
};

struct Holder {
  Kind kind = Kind::Solid;
  btCollisionObject* obj = nullptr;
  Rigidbody::Impl* body = nullptr;     // the rigid body this belongs to, if any
  Collider::Impl* collider = nullptr;  // its only collider (null for a compound body)
  uint32_t layers = 0;                 // layer bits of its colliders
  bool moves = false;  // a dynamic body: read for every pair each step, so kept here
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh, Wheel };

// The fields a collider's shape is built from; a change rebuilds it.
struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Vec3 size;
  float radius = 0, height = 0;
  int direction = 1;
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
  bool operator==(const ShapeParams&) const = default;
};

Holder* holderOf(const btCollisionObject* o);
inline btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 sv(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat sq(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()); }
std::string describe(const Component& c);  // "BoxCollider on 'Ramp'"

inline Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
inline bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool finite(const btTransform& t) {
  return finite(t.getOrigin()) && finite(t.getBasis()[0]) && finite(t.getBasis()[1]) && finite(t.getBasis()[2]);
}
Vec3 colliderCenter(const Collider* c, ShapeKind k);
// Blocks Bullet's recycled heap has taken from the system so far (BulletMemory.cpp).
long libraryHeapBlocks();
ShapeParams readParams(const Collider* c, ShapeKind k);

}  // namespace phys

struct Collider::Impl {
  Collider* owner = nullptr;
  phys::ShapeKind shapeKind = phys::ShapeKind::Box;
  uint32_t serial = 0;
  bool registered = false;
  Rigidbody::Impl* body = nullptr;  // resolved owner body, null when static
  bool resolved = false;            // membership decided since it registered

  // The shape as built, and what it was built from.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::shared_ptr<const Mesh> meshKeep;
  phys::ShapeParams built;
  Vec3 builtScale;
  bool valid = false;
  std::string reported;  // last bad-input message, so it is logged once

  bool trigger = false;  // as placed in the world
  int layer = 0;
  PhysicMaterial material;

  // Own Bullet object when static (solid or trigger) or a trigger on a body.
  std::unique_ptr<btCollisionObject> object;
  phys::Holder holder;
  bool inWorld = false;
  bool moving = false;  // a static collider moved by code: kinematic from now on

  uint64_t version = 0;    // static: transform version; on a body: version relative to the body's object
  GameObject* watched = nullptr;  // holds our physics watch while registered
  btTransform local;       // pose in the body's frame (on a body)
  float volume = 0;        // for the body's centre of mass
  Vec3 centerInBody;       // shape centre in the body object's axes, world units
  Quat rotationInBody;
};

struct Rigidbody::Impl {
  Rigidbody* owner = nullptr;
  uint32_t serial = 0;
  bool registered = false;

  // Settings (authoritative; copied into Bullet).
  float mass = 1, drag = 0, angularDrag = 0.05f, maxAngularVelocity = 7;
  bool kinematic = false, gravity = true;
  int constraints = 0;
  bool comExplicit = false;
  Vec3 comLocal;  // object-local, when explicit
  Vec3 velocity, angularVelocity;  // while out of the world
  bool velocitySet = false;        // set before the body existed

  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCompoundShape> empty;  // for a body without colliders
  btCollisionShape* shapeInUse = nullptr;
  phys::Holder holder;
  bool inWorld = false;
  bool dirty = true;  // shapes or mass properties need rebuilding

  std::vector<Collider::Impl*> solids;    // by serial
  std::vector<Collider::Impl*> triggers;  // by serial
  std::vector<WheelCollider::Impl*> wheels;
  std::vector<Joint::Impl*> joints;

  Vec3 comOffset;  // body-frame origin from the object origin, object axes, world units
  Vec3 inertia;    // diagonal, object axes
  Vec3 builtScale;
  uint64_t version = 0;
  int depth = 0;
  bool bodyBelow = false;  // another body in its subtree follows its moves
  GameObject* watched = nullptr;  // holds our physics watch while registered
  Vec3 preLinear, preAngular;  // velocities before the step (contact reports)
  long preStep = -1;           // the step they were taken for; asleep before any other
  // Velocities before step `step`: zero for a body that slept into it.
  Vec3 linearBefore(long step) const { return preStep == step ? preLinear : Vec3{}; }
  Vec3 angularBefore(long step) const { return preStep == step ? preAngular : Vec3{}; }
  // The object's pose before and after the last step that moved it, and that
  // step's number: drawing interpolates between them.
  Vec3 drawFromPos, drawToPos;
  Quat drawFromRot, drawToRot;
  long drawStep = -1;
  btTransform lastGood;
  btVector3 frozenPosition;
  btQuaternion frozenRotation;
  float dragApplied = -1, angularDragApplied = -1, dtApplied = 0;
  std::string reported;  // last refusal, so it is logged once

  bool dynamic() const { return !kinematic; }
};

struct WheelCollider::Impl {
  WheelCollider* owner = nullptr;
  bool registered = false;
  Rigidbody::Impl* body = nullptr;
  std::string reported;

  std::unique_ptr<btSphereShape> probeShape;
  std::unique_ptr<btCollisionObject> probe;
  phys::Holder probeHolder;
  bool probeInWorld = false;
  float probeRadius = 0;

  // State of the last step.
  float omega = 0;  // rad/s about the axle, positive rolling forward
  float spin = 0;   // accumulated angle, radians
  bool grounded = false;
  float hitDistance = 0;
  float compression = 0;
  WheelHit hit;
  Ref<Collider> ground;
  uint32_t groundSerial = 0;
  phys::Holder* groundHolder = nullptr;
  bool valid = false;
  // A new ground this step (reported as a collision after the step).
  bool touched = false;
  Vec3 touchPoint, touchNormal, touchVelocity, touchGroundVelocity;
  uint32_t lostSerial = 0;  // the ground left last, and when
  long lostAt = -100;
  float lastBrake = 0, lastSteer = 0;  // a change wakes a sleeping vehicle
};

struct Joint::Impl {
  Joint* owner = nullptr;
  bool registered = false;
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody::Impl* a = nullptr;
  Rigidbody::Impl* b = nullptr;
  // What the formed joint was made from.
  Vec3 anchor, axis, secondary;
  bool enableCollision = false;
  float breakForce = 0, breakTorque = 0;
  std::vector<float> limitsApplied;
  bool reportedNoConnected = false, reportedNoBody = false;
  bool reportedNegativeDrive = false;
  bool broken = false;
  // Joint frames relative to each body's object (world units, object axes),
  // and the centre-of-mass offsets they were last turned into body frames with.
  btTransform frameObjA, frameObjB;
  Vec3 offsetA, offsetB;
  float driveForce[3] = {0, 0, 0};  // last step's drive force per axis
};

namespace phys {

// One event of a step, delivered after it.
struct ContactEvent {
  uint64_t key = 0;
  bool trigger = false;
  Ref<Collider> a, b;  // a has the lower serial
  Vec3 point, normalOnA;  // normal pushes a away from b
  Vec3 velocityA, velocityB;
};

// A solid collider of a body, placed in the body's frame.
struct BodyPart {
  Collider::Impl* c;
  Vec3 rel;
  Quat relRot;
};

class World {
 public:
  static World& get();
  int manifoldRoom() const { return poolSize_; }

  // Called by Physics::install: default settings, a fresh Bullet world when empty.
  void install();
  // A fresh Bullet world; only when nothing is registered.
  void recreate();

  // --- registration (component hooks) ---
  void addCollider(Collider::Impl* c);
  void removeCollider(Collider::Impl* c);
  void addBody(Rigidbody::Impl* b);
  void removeBody(Rigidbody::Impl* b);
  void addWheel(WheelCollider::Impl* w);
  void removeWheel(WheelCollider::Impl* w);
  void addJoint(Joint::Impl* j);
  void removeJoint(Joint::Impl* j);
  void membershipChanged() { membershipDirty_ = true; }
  // A body's shapes or mass properties need rebuilding at the next flush.
  void markDirty(Rigidbody::Impl* b) {
    b->dirty = true;
    anyDirty_ = true;
  }
  void noteConstraints(int flags) { anyConstrained_ = anyConstrained_ || flags != 0; }

  // Brings Bullet up to date with the scene: membership, shapes, transforms
  // moved by code. Cheap when nothing changed. `pollFields` also looks for
  // changed collider fields (every step; queries skip it).
  void flush(bool pollFields);
  // Decides memberships now if the scene changed since (cheap otherwise).
  void ensureResolved() {
    if (dyn_ && (membershipDirty_ || Engine::get().structureVersion() != structureSeen_)) flush(false);
  }
  void step(float dt);

  // --- settings ---
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  void ignoreLayers(int a, int b, bool ignore);
  bool ignored(int a, int b) const;
  bool anyIgnored() const { return anyIgnored_; }
  bool layersCollide(uint32_t a, uint32_t b) const {
    if (!anyIgnored_) return true;
    for (uint32_t bits = a; bits; bits &= bits - 1) {
      int i = __builtin_ctz(bits);
      if (b & ~ignoreMask_[i]) return true;
    }
    return false;
  }

  // --- queries ---
  struct RayFilter {
    int layerMask = kDefaultRaycastLayers;
    bool triggers = true;
    const Rigidbody::Impl* skipBody = nullptr;  // wheel rays skip their own body
    int layerOf = -1;                           // wheel rays: collide by the layer matrix with this layer
  };
  bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const RayFilter& f, RaycastHit& hit,
               Holder** holderOut = nullptr);
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask);
  // The collider a collision object's child index stands for.
  Collider::Impl* colliderAt(const Holder* h, int childIndex) const;

  btDiscreteDynamicsWorld* dynamics() { return dyn_.get(); }
  int objectCount() const { return dyn_ ? dyn_->getNumCollisionObjects() : 0; }
  long steps() const { return steps_; }
  float stepLength() const { return lastDt_; }

  // Body services for the components.
  void ensureBody(Rigidbody::Impl* b);  // creates the Bullet body now if due
  void applyDamping(Rigidbody::Impl* b);
  void applyFlags(Rigidbody::Impl* b);
  void captureFreeze(Rigidbody::Impl* b);
  btTransform bodyFrame(const Rigidbody::Impl* b) const;  // from the object's transform
  void writeBack(Rigidbody::Impl* b);
  void unformJoint(Joint::Impl* j);

  // Contact bookkeeping (Bullet callbacks).
  void manifoldStarted(btPersistentManifold* m);
  void manifoldEnded(btPersistentManifold* m);

  // Inside integrateTransforms: clamps and freezes.
  // Reports a body whose motion is no longer finite and puts it at rest.
  void resetToRest(Rigidbody::Impl* b);
  // Gathers the bodies Bullet is about to move (awake, not kinematic).
  std::vector<btRigidBody*>& beforeIntegrate(const btAlignedObjectArray<btRigidBody*>& movable);
  void afterIntegrate();

  // Wheels (Wheel.cpp).
  void stepWheels(float dt);
  // The parts of a step around Bullet's own.
  void prepareAwakeBodies();
  void writeBackMoved();
  void deliverStepEvents();
  void wheelEvents(std::vector<ContactEvent>& out);
  void placeProbes();
  bool anyTrigger() const { return triggerCount_ > 0; }
  // Joints (Joints.cpp).
  void stepJoints(float dt);
  void checkBrokenJoints();

 private:
  World() = default;
  void resolveMembership();
  void attachCollider(Collider::Impl* c, Rigidbody::Impl* b);
  void rebuildBody(Rigidbody::Impl* b);
  bool placeInBody(Collider::Impl* c, const Vec3& pos, const Quat& inv, uint64_t bodyVersion);
  std::vector<BodyPart>& gatherParts(Rigidbody::Impl* b, const Vec3& pos, const Quat& inv, uint64_t bodyVersion);
  void makeBodyObject(Rigidbody::Impl* b, const btTransform& frame, btCollisionShape* shape, const Vec3& inertia);
  void finishBody(Rigidbody::Impl* b, btCollisionShape* shape, std::vector<BodyPart>& parts, bool plain);
  void placeBodyTriggers(Rigidbody::Impl* b, const btTransform& frame, const Vec3& pos, const Quat& inv,
                         uint64_t bodyVersion);
  void removeBodyObject(Rigidbody::Impl* b);
  void placeStatic(Collider::Impl* c);
  void removeOwnObject(Collider::Impl* c);
  bool buildShape(Collider::Impl* c, const Vec3& s, bool allowMesh);
 public:
  // Looks for changed fields of one collider now.
  void pollNow(Collider::Impl* c) {
    if (c->registered) pollCollider(c);
  }

 private:
  // Old shapes live until Bullet no longer refers to them (end of flush).
  void retire(Collider::Impl* c);
  bool pollCollider(Collider::Impl* c);
  void pollRange(size_t lo, size_t hi);  // colliders_[lo, hi), in order
  void syncTransforms();
  // This step's moved bodies, parents before children.
  const std::vector<Rigidbody::Impl*>& movedInOrder();
  void collectMoved(GameObject* o);
  void syncBody(Rigidbody::Impl* b);
  void syncStatic(Collider::Impl* c);
  void makeNonStatic(btRigidBody* rb);  // a static solid turned kinematic
  void placeAttachedTriggers(Rigidbody::Impl* b);
  void cleanPairs(btCollisionObject* o);
  void addObject(btCollisionObject* o, bool isRigid);
  void removeObject(btCollisionObject* o, bool isRigid);
  void endPredictedContacts(const btCollisionObject* o);
  void processStarted(std::vector<ContactEvent>& out);
  void deliver(const std::vector<ContactEvent>& events);
  bool qualifies(const Collider::Impl* a, const Collider::Impl* b, bool& trigger) const;
  void lapse(uint64_t key);
  bool recentlyLapsed(uint64_t key) const;
  int registeredCount() const {
    return static_cast<int>(colliders_.size() + bodies_.size() + wheels_.size());
  }

  // Pools of contact manifolds and pair algorithms, sized to the scene at its
  // first step (see fitPools).
  static constexpr int kSmallestPool = 128, kLargestPool = 4096;
  static int poolSizeFor(size_t bodies);
  void makeBulletWorld(int poolSize);
  void fitPools();
  int poolSize_ = 0;
  bool poolsFitted_ = false;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn_;
  bool fresh_ = false;  // nothing has entered since the world was made

  std::vector<Collider::Impl*> colliders_;  // registered, by serial
  // What each of colliders_ was last seen holding, side by side, so the
  // poll reads the components and this dense list, not our scattered records.
  struct Seen {
    Collider* owner = nullptr;
    ShapeKind kind = ShapeKind::Box;
    bool valid = false;  // false: look closely next time
    bool trigger = false;
    int layer = 0;
    PhysicMaterial material;
    ShapeParams params;
  };
  std::vector<Seen> seen_;
  std::vector<Rigidbody::Impl*> bodies_;    // registered, by serial
  std::vector<std::pair<const GameObject*, Rigidbody::Impl*>> bodiesByObject_;  // scratch of resolveMembership
  std::vector<BodyPart> partsBuf_;                                               // scratch of rebuildBody
  bool anyNested_ = false;                    // some body sits below another
  // The bodies Bullet moves in this step, in its order, and their records.
  std::vector<btRigidBody*> awake_;
  std::vector<Rigidbody::Impl*> awakeBodies_, awakeSorted_;
  std::vector<WheelCollider::Impl*> wheels_;
  std::vector<Joint::Impl*> joints_;
  uint32_t nextSerial_ = 0;
  bool membershipDirty_ = false;
  bool anyDirty_ = false;        // some body may be dirty
  bool anyConstrained_ = false;  // some body may have freezes
  uint64_t structureSeen_ = 0;

  Vec3 gravity_{0, -9.81f, 0};
  uint32_t ignoreMask_[32] = {};
  bool anyIgnored_ = false;
  long steps_ = 0;
  float lastDt_ = 0.02f;

  // Contact pairs: a manifold maps to a collider pair; a pair touches while
  // any of its manifolds does.
  struct ManifoldEntry {
    uint64_t key = 0;
    bool pending = true;
  };
  struct PairEntry {
    int count = 0;
    long lapsedAt = -100;
  };
  // Contacts come and go every step: their records' nodes are recycled
  // through a pool, so steady driving allocates nothing. Declared before the
  // maps, so it outlives them.
  std::pmr::unsynchronized_pool_resource contactPool_;
  std::pmr::unordered_map<const btPersistentManifold*, ManifoldEntry> manifolds_{&contactPool_};
  std::vector<btPersistentManifold*> started_, startedWork_;
  std::pmr::unordered_map<uint64_t, PairEntry> pairs_{&contactPool_};
  std::vector<uint64_t> lapsed_;
  bool inDelivery_ = false;
  // Kept between steps so a steady step allocates nothing.
  std::vector<ContactEvent> eventBuf_;
  std::vector<Ref<Component>> receiverBuf_;
  Collision collisionBuf_;
  size_t pollCursor_ = 0;
  // Scratch of syncTransforms: objects moved by code, and what they carry.
  std::vector<GameObject*> moved_, walk_;
  std::vector<Rigidbody::Impl*> dueBodies_;
  std::vector<Collider::Impl*> dueStatics_;
  int triggerCount_ = 0;  // registered trigger colliders
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;
  std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes_;
};

}  // namespace phys
}  // namespace sy
