#pragma once
// Rigid-body physics as the game's components see it. The simulation itself
// (Bullet) lives behind this header in src/platform/physics/; no game code
// includes a Bullet header.
//
// DRAFT CONTRACT: the physics implementer may extend or correct this header;
// keep names stable once game code uses them.

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/TypeInfo.h"

namespace sy {

class Rigidbody;
class Collider;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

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

struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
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
  Vec3 normal;
};

struct Collision {
  GameObject* gameObject = nullptr;  // the other object
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other body, if any
  Vec3 relativeVelocity;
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

class Rigidbody : public Component {
  SY_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const;
  void setMass(float m);
  float drag() const;
  void setDrag(float d);
  float angularDrag() const;
  void setAngularDrag(float d);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // rad/s, world
  void setAngularVelocity(const Vec3& w);
  Vec3 centerOfMass() const;  // local
  void setCenterOfMass(const Vec3& local);
  Vec3 worldCenterOfMass() const;
  float maxAngularVelocity() const;
  void setMaxAngularVelocity(float w);
  bool isKinematic() const;
  void setKinematic(bool k);
  bool useGravity() const;
  void setUseGravity(bool g);
  int constraints() const;
  void setConstraints(int flags);

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addExplosionForce(float strength, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  Vec3 getPointVelocity(const Vec3& worldPoint) const;
  void movePosition(const Vec3& p);
  void moveRotation(const Quat& q);
  void wakeUp();
  bool isSleeping() const;

  struct Impl;
  Impl* impl() const { return impl_; }

 private:
  Impl* impl_;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  PhysicMaterial material;
  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned bounds.
  Bounds bounds() const;
  struct Impl;
  Impl* impl() const { return impl_; }

 protected:
  Collider();
  ~Collider() override;
  Impl* impl_;
};

class BoxCollider : public Collider {
  SY_COMPONENT(BoxCollider)
 public:
  Vec3 center;
  Vec3 size = Vec3::one();
};

class SphereCollider : public Collider {
  SY_COMPONENT(SphereCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
  SY_COMPONENT(CapsuleCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
};

// Static only: built from the object's MeshFilter.
class MeshCollider : public Collider {
  SY_COMPONENT(MeshCollider)
};

struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
};

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

// A wheel: a suspension ray from the wheel centre along the object's down
// axis for suspensionDistance + radius, a spring-damper, and a tyre model.
// Drives the rigid body it belongs to (found up the hierarchy).
class WheelCollider : public Component {
  SY_COMPONENT(WheelCollider)
 public:
  Vec3 center;
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  float mass = 20.0f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  float motorTorque = 0;
  float brakeTorque = 0;
  float steerAngle = 0;  // degrees about the object's up axis

  float rpm() const;
  bool isGrounded() const;
  bool getGroundHit(WheelHit& hit) const;
  // Where the wheel's visual should be this frame.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  struct Impl;
  Impl* impl() const { return impl_; }
  WheelCollider();
  ~WheelCollider() override;

 private:
  Impl* impl_;
};

enum class JointMotion { Locked, Limited, Free };

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 axis = Vec3::right();
  float breakForce = INFINITY;
};

class FixedJoint : public Joint {
  SY_COMPONENT(FixedJoint)
};

class HingeJoint : public Joint {
  SY_COMPONENT(HingeJoint)
 public:
  bool useLimits = false;
  float minAngle = 0, maxAngle = 0;
  bool useMotor = false;
  float motorTargetVelocity = 0, motorForce = 0;
  float angle() const;
};

class ConfigurableJoint : public Joint {
  SY_COMPONENT(ConfigurableJoint)
 public:
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;
  float linearLimit = 0;
  float yDriveSpring = 0, yDriveDamper = 0, yDriveMaxForce = INFINITY;
  Vec3 targetPosition;
};

constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

class Physics {
 public:
  static Vec3 gravity();
  static void setGravity(const Vec3& g);
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers);
  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers);
  static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = INFINITY,
                                            int layerMask = kDefaultRaycastLayers);
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);
  // Installs the physics step and pointer picking into the engine's frame hooks.
  static void install();
};

}  // namespace sy
