#pragma once
// Rigid-body physics as the game's components see it. The simulation itself
// (Bullet, single precision) lives behind this header in src/platform/physics/;
// no game code includes a Bullet header.
//
// How the world is made up
//  - Every enabled collider on an object active in the hierarchy is in the
//    world. Colliders on an object with a Rigidbody, or below it (down to the
//    next Rigidbody), form that body's compound shape: a truck body with child
//    colliders is one body. Colliders with no Rigidbody above them are static.
//  - A Rigidbody's body is created when it is enabled and removed when it is
//    disabled or destroyed; adding one at run time takes the colliders under
//    it out of whatever they belonged to, and it falls at once. A body that
//    leaves a moving compound keeps the velocity it had there.
//  - Objects moved by code (their transform set directly, or by a tween) are
//    noticed at the next step or query: a dynamic body is teleported (its
//    velocity kept); a kinematic body, and a static collider, moves to the new
//    pose with the velocity of that move, so what stands on it is carried and
//    contacts are reported. A jump of more than 50 units/s is a teleport.
//  - Sizes are scaled by the object's lossy scale (absolute values). Collider
//    and joint fields may be changed at any time; joint changes take effect
//    at the next step, collider changes within four steps (the colliders are
//    looked at a quarter at a time; inWorld() looks at once).
//  - Friction and bounciness of a contact are the averages of the two
//    materials; Bullet knows one friction, the dynamic one.
//
// One physics step (Physics::install puts it into the engine's frame):
//  1. colliders, bodies, wheels and joints that changed are brought up to
//     date, and transforms moved by code are read;
//  2. wheel colliders and joint drives apply their forces;
//  3. one Bullet step of the engine's fixed length (0.02 s by default);
//  4. poses of the moving bodies are written back to their transforms; a body
//     whose state turned non-finite is reported and reset to rest at its last
//     good pose;
//  5. trigger-enter and collision-enter hooks, each new pair once, ordered by
//     the pair's colliders (in the order they entered the world). Each side
//     gets it: the components of the collider's object and, when different,
//     of its rigid body's object.
//
// Contacts: a pair "touches" once Bullet holds a contact point for it, that
// is within 2 cm. A pair that stops touching and touches again reports again.
// Collision enter needs two non-trigger colliders, at least one on a
// non-kinematic body; trigger enter needs at least one trigger and at least
// one side on a rigid body (kinematic counts). A wheel collider touches the
// collider its suspension ray rests on (collision enter on a new ground) and
// enters triggers with a sphere of its radius at the wheel's position.
//
// Determinism: the same scene and the same input give bit-identical poses in
// every run of the same binary. install() starts from a fresh world, and so
// does the first body added after the world has emptied.
//
// Bad input never stops the scene: a non-positive collider size, a rigid body
// mass of 0 or less, a joint without a connected body or without a Rigidbody
// of its own, a wheel collider with no Rigidbody above it, a non-finite force
// are logged as errors naming the object; the piece concerned is left out (or
// the value refused) and everything else runs on.

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/TypeInfo.h"

namespace sy {

class Rigidbody;
class Collider;

enum class ForceMode {
  Force,           // continuous, N: applied over the next step (dv = F / m * dt)
  Impulse,         // N s, at once (dv = J / m)
  VelocityChange,  // m/s, at once, mass ignored
  Acceleration,    // m/s^2, over the next step, mass ignored
};

// Freeze flags, world axes.
enum RigidbodyConstraints : int {
  FreezeNone = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

// Scene files: {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0}.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  bool operator==(const PhysicMaterial&) const = default;
};

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool contains(const Vec3& p) const;
  Vec3 closestPoint(const Vec3& p) const;
};

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // points from the other object toward the receiver
};

// What a collision-enter hook receives; pointers are valid during the call.
struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other body, if any
  Vec3 relativeVelocity;             // the other side's velocity minus the receiver's, before the step
  std::vector<ContactPoint> contacts;  // at least one
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const;
};

// Scene fields: mass, drag, angularDrag, useGravity, isKinematic,
// constraints (a number of flags, a flag name or a list of names such as
// ["FreezePositionZ", "FreezeRotationX"]), centerOfMass, maxAngularVelocity,
// velocity, angularVelocity. Without a centerOfMass the centre of mass is the
// volume-weighted centre of the body's colliders.
class Rigidbody : public Component {
  SY_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const;
  // Refused with an error (the mass stays) unless positive and finite.
  void setMass(float m);
  float drag() const;
  void setDrag(float d);
  float angularDrag() const;
  void setAngularDrag(float d);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // rad/s, world
  void setAngularVelocity(const Vec3& w);
  Vec3 centerOfMass() const;  // object-local
  void setCenterOfMass(const Vec3& local);
  // Back to the centre computed from the colliders.
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  float maxAngularVelocity() const;  // rad/s, default 7
  void setMaxAngularVelocity(float w);
  bool isKinematic() const;
  void setKinematic(bool k);
  bool useGravity() const;
  void setUseGravity(bool g);
  int constraints() const;
  // Freezes hold the world position / rotation the body has when they are set.
  void setConstraints(int flags);
  // Diagonal of the inertia tensor in the object's axes.
  Vec3 inertiaTensor() const;

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Strength s, centre c, radius r: for d = distance from c to the nearest
  // point of the body's colliders (its centre of mass when it has none),
  // nothing when d > r, else s * (1 - d / r) (s when r is 0) along the
  // direction from c (lowered by upwardsModifier) to the centre of mass,
  // applied at that nearest point in `mode`.
  void addExplosionForce(float strength, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  Vec3 getPointVelocity(const Vec3& worldPoint) const;
  // Moves the object; a kinematic body carries what it touches along.
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);
  void wakeUp();
  void sleep();
  bool isSleeping() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  struct Impl;
  Impl* impl() const { return impl_; }

 private:
  Impl* impl_;
};

// Base of every collider. Scene fields: isTrigger, material.
class Collider : public Component {
  SY_COMPONENT(Collider)
 public:
  bool isTrigger = false;
  PhysicMaterial material;

  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned bounds from the object's current pose; empty
  // (zero size at the object) while the collider is not in the world.
  Bounds bounds() const;
  // Nearest point of the collider to `p` (p itself when inside).
  Vec3 closestPoint(const Vec3& p) const;
  // Whether the collider is in the world now (enabled, active, valid size).
  bool inWorld() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  struct Impl;
  Impl* impl() const { return impl_; }

 protected:
  Collider();
  ~Collider() override;
  Impl* impl_;
};

// Scene fields: center, size.
class BoxCollider : public Collider {
  SY_COMPONENT(BoxCollider)
 public:
  Vec3 center;
  Vec3 size = Vec3::one();
};

// Scene fields: center, radius.
class SphereCollider : public Collider {
  SY_COMPONENT(SphereCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
};

// Scene fields: center, radius, height (end to end), direction (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
  SY_COMPONENT(CapsuleCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

// The triangles of the object's MeshFilter. Static only: under a
// non-kinematic Rigidbody it is left out with an error.
class MeshCollider : public Collider {
  SY_COMPONENT(MeshCollider)
};

// Scene files: {"spring": 35000, "damper": 4500, "targetPosition": 0.5}.
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
  bool operator==(const JointSpring&) const = default;
};

// Tyre grip as a function of slip speed (m/s): full grip extremumValue up to
// extremumSlip, falling to asymptoteValue at asymptoteSlip and beyond; the
// grip is a share of the wheel's load, times stiffness.
// Scene files: {"extremumSlip": 0.4, "extremumValue": 1, ...}.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;
  bool operator==(const WheelFrictionCurve&) const = default;
  // Grip coefficient at a slip speed.
  float evaluate(float slip) const;
};

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;         // suspension load, N
  float forwardSlip = 0;   // m/s the tyre slides along forwardDir after the step's grip
  float sidewaysSlip = 0;  // m/s along sidewaysDir
  Collider* collider = nullptr;
};

// A wheel: a suspension ray from the wheel centre (center, in the object's
// space) along the object's down axis for suspensionDistance + radius, a
// spring-damper that holds the body up, and a tyre that grips the ground.
// Drives the rigid body it belongs to (found up the hierarchy). The wheel
// spins with its own inertia (mass, radius): motor torque spins it up, brake
// torque and rolling resistance slow it, and the ground's grip couples it to
// the body. Sizes are in world units (not scaled). rpm is the wheel's spin.
// Scene fields: center, radius, suspensionDistance, mass, suspensionSpring,
// forwardFriction, sidewaysFriction, rollingResistance, motorTorque,
// brakeTorque, steerAngle.
class WheelCollider : public Collider {
  SY_COMPONENT(WheelCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  float mass = 20.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float rollingResistance = 0.015f;  // share of the load that resists rolling
  float motorTorque = 0;  // N m, positive drives toward the object's +z
  float brakeTorque = 0;  // N m, >= 0
  float steerAngle = 0;   // degrees about the object's up axis, positive turns right

  WheelCollider();
  ~WheelCollider() override;

  float rpm() const;
  bool isGrounded() const;
  bool getGroundHit(WheelHit& hit) const;
  // Where the wheel's visual should be: on the ground, or hanging at full
  // extension, turned by the steer angle and the wheel's spin.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  // Suspension compression in units (0 fully extended, suspensionDistance fully compressed).
  float compression() const;

  void onEnable() override;
  void onDisable() override;

  struct Impl;
  Impl* wheelImpl() const { return wheel_; }

 private:
  Impl* wheel_;
};

// Scene files: "Locked", "Limited" or "Free".
enum class JointMotion { Locked, Limited, Free };

// Scene files: {"limit": 0.2, "bounciness": 0, "contactDistance": 0}.
struct SoftJointLimit {
  float limit = 0;  // units for linear limits, degrees for angular ones
  float bounciness = 0;
  float contactDistance = 0;
  bool operator==(const SoftJointLimit&) const = default;
};

// Scene files: {"positionSpring": 1000, "positionDamper": 50, "maximumForce": 1e30}.
// A negative damper or maximum force counts as 0 at the joint (a warning,
// once per joint): the first would feed energy in, the second caps nothing.
struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = FLT_MAX;
  bool operator==(const JointDrive&) const = default;
};

// A joint holds this object's Rigidbody to connectedBody. anchor and axis are
// in this object's space; the connected side is taken where it is when the
// joint forms (in the world). Connected bodies do not collide with each
// other unless enableCollision. A joint breaks (and its component is
// destroyed) when its force exceeds breakForce or its torque breakTorque.
// Scene fields: connectedBody, anchor, axis, breakForce, breakTorque, enableCollision.
class Joint : public Component {
  SY_COMPONENT(Joint)
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 axis = Vec3::right();
  float breakForce = INFINITY;
  float breakTorque = INFINITY;
  bool enableCollision = false;

  // Whether the joint currently holds its bodies.
  bool isFormed() const;

  Joint();
  ~Joint() override;
  void onEnable() override;
  void onDisable() override;

  struct Impl;
  Impl* impl() const { return impl_; }

 private:
  Impl* impl_;
};

class FixedJoint : public Joint {
  SY_COMPONENT(FixedJoint)
};

// Turns about `axis` through `anchor`. Limits and angle() are in degrees of
// this body's turn about the axis relative to the connected body, positive
// the way Quat::angleAxis turns for a positive angle (an arm along +x that
// swings down under gravity about +z goes negative). The motor drives toward
// motorTargetVelocity (degrees/s) with at most motorForce (N m).
// Scene fields: useLimits, minAngle, maxAngle, useMotor, motorTargetVelocity, motorForce.
class HingeJoint : public Joint {
  SY_COMPONENT(HingeJoint)
 public:
  bool useLimits = false;
  float minAngle = 0, maxAngle = 0;
  bool useMotor = false;
  float motorTargetVelocity = 0, motorForce = 0;
  float angle() const;
};

// Six axes in the joint frame: x = axis, y = secondaryAxis (made orthogonal),
// z = x cross y, all in this object's space. Each is Locked, Limited or Free.
// Linear axes that are Limited stay within +-linearLimit.limit of where they
// were when the joint formed; angular ones within their limits (degrees).
// The position of the connected body's anchor as seen from this object's
// joint frame is pulled toward targetPosition by the x/y/z drives (a
// spring-damper per axis, at most maximumForce): with targetPosition
// (0, 0.2, 0) this object hangs 0.2 below the connected body. A drive rests
// where its spring alone holds the load (target - position = load / spring).
// Scene fields: xMotion, yMotion, zMotion, angularXMotion, angularYMotion,
// angularZMotion, secondaryAxis, linearLimit, lowAngularXLimit,
// highAngularXLimit, angularYLimit, angularZLimit, xDrive, yDrive, zDrive,
// targetPosition.
class ConfigurableJoint : public Joint {
  SY_COMPONENT(ConfigurableJoint)
 public:
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;
  Vec3 secondaryAxis = Vec3::up();
  SoftJointLimit linearLimit;
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
  JointDrive xDrive, yDrive, zDrive;
  Vec3 targetPosition;
  // The connected anchor's position in the joint frame now.
  Vec3 currentPosition() const;
};

constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
constexpr int kAllLayers = ~0;

class Physics {
 public:
  static Vec3 gravity();
  static void setGravity(const Vec3& g);
  // Nearest hit along the ray within maxDistance (unlimited by default), on
  // colliders whose object's layer is in layerMask; triggers are hit too.
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers);
  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers);
  static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = INFINITY,
                                            int layerMask = kDefaultRaycastLayers);
  // The ray from the main camera through a screen point (pixels from the
  // bottom-left corner); false without a main camera.
  static bool cameraRay(Vec2 screenPoint, Ray& ray);
  // Raycast along cameraRay; false without a main camera or on a miss.
  static bool raycastFromCamera(Vec2 screenPoint, RaycastHit& hit, float maxDistance = INFINITY,
                                int layerMask = kDefaultRaycastLayers);
  // Layers a and b (0..31) stop (or start again) colliding, both ways.
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);
  // Installs the physics step and pointer picking into the engine's frame
  // hooks, and starts from a fresh world: default gravity, no ignored layer
  // pairs (bodies already in the world stay). From then on every scene load
  // puts gravity and the layer pairs back to those defaults before the new
  // scene's hooks run; a scene that needs others sets them again.
  static void install();
  // Default gravity (0, -9.81, 0) and no ignored layer pairs.
  static void resetSceneSettings();
  // Bullet collision objects in the world now (diagnostics and tests).
  static int objectCount();
  // What the last step worked on: touching pairs, contact points and bodies
  // awake (benchmarks compare these against a bare world doing the same).
  struct Work {
    int pairs = 0;
    int contacts = 0;
    int awakeBodies = 0;
    int manifolds = 0;     // contact manifolds held, touching or not
    int manifoldRoom = 0;  // how many the world keeps ready; more come from the heap
  };
  static Work work();
  // Steps taken since install().
  static long stepCount();
  // Heap blocks the physics library has taken from the system since start.
  // What it frees is kept for its next requests, so steady frames take none;
  // the operator new counters of the allocation tests do not see these.
  static long libraryHeapBlocks();

  // Drawn poses. Physics steps at its own rate (50 a second), drawing at the
  // frame rate: a moving body is drawn between its last two stepped poses, by
  // the part of a step the frame's time has run past the last one, so it
  // moves evenly on screen. Game logic, contacts and the stored state keep
  // the stepped pose; only drawing and the cameras use these. A body moved
  // by code since its last step, a kinematic or sleeping body is drawn where
  // it is.
  //
  // The pose a body is drawn at; false when that is its stepped pose.
  static bool drawnPose(const Rigidbody& body, Vec3& position, Quat& rotation);
  // Where an object is drawn: its own body's drawn pose, or carried along by
  // the nearest body above it.
  static Vec3 drawnPosition(const GameObject& o);
  // Off: everything is drawn at its stepped pose (comparisons, tools).
  static void setInterpolation(bool on);
  static bool interpolation();
};

// Scene-file conversions of the physics field types.
template <>
struct ValueTraits<PhysicMaterial> {
  static constexpr const char* kind = "{\"dynamicFriction\", \"staticFriction\", \"bounciness\"}";
  static bool from(const Value& v, PhysicMaterial& out, LoadContext*, std::string& e);
  static Value to(const PhysicMaterial& x);
};
template <>
struct ValueTraits<JointSpring> {
  static constexpr const char* kind = "{\"spring\", \"damper\", \"targetPosition\"}";
  static bool from(const Value& v, JointSpring& out, LoadContext*, std::string& e);
  static Value to(const JointSpring& x);
};
template <>
struct ValueTraits<WheelFrictionCurve> {
  static constexpr const char* kind =
      "{\"extremumSlip\", \"extremumValue\", \"asymptoteSlip\", \"asymptoteValue\", \"stiffness\"}";
  static bool from(const Value& v, WheelFrictionCurve& out, LoadContext*, std::string& e);
  static Value to(const WheelFrictionCurve& x);
};
template <>
struct ValueTraits<JointMotion> {
  static constexpr const char* kind = "\"Locked\", \"Limited\" or \"Free\"";
  static bool from(const Value& v, JointMotion& out, LoadContext*, std::string& e);
  static Value to(const JointMotion& x);
};
template <>
struct ValueTraits<SoftJointLimit> {
  static constexpr const char* kind = "{\"limit\", \"bounciness\", \"contactDistance\"}";
  static bool from(const Value& v, SoftJointLimit& out, LoadContext*, std::string& e);
  static Value to(const SoftJointLimit& x);
};
template <>
struct ValueTraits<JointDrive> {
  static constexpr const char* kind = "{\"positionSpring\", \"positionDamper\", \"maximumForce\"}";
  static bool from(const Value& v, JointDrive& out, LoadContext*, std::string& e);
  static Value to(const JointDrive& x);
};

}  // namespace sy
