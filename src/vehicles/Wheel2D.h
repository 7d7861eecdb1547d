#pragma once
// One wheel of a side-view vehicle: a rigid body with a sphere collider on a
// joint to its suspension that lets it spin about Z. Engine torque turns it
// about the backward axis (0, 0, -1), so positive torque drives toward +X;
// the brake freezes its spin.

#include <string>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class Suspension2D;

class Wheel2D : public sy::Component {
  SY_COMPONENT(Wheel2D)
 public:
  bool IsConnectedToEngine = true;
  bool _IsOnBreak = false;
  sy::Ref<sy::Rigidbody> _physics;
  sy::Ref<sy::SphereCollider> _wheelCollider;
  sy::Ref<Suspension2D> _suspension;
  sy::Ref<sy::ConfigurableJoint> _wheelJoint;

  void awake() override;

  void SetTorgue(float torque);
  void Lock();
  void Release();
  // Renames the wheel (when different), its suspension and its marker.
  void SetName(const std::string& wheelName);
  // Destroys the suspension object (and the wheel under it) at the end of
  // the frame; the marker stays. Neither removal refreshes the wheel list.
  void Remove();
  // Destroys the marker, then the suspension object: at once outside a
  // frame, at the frame's end inside one (objects of the running frame must
  // not vanish under the hooks walking them).
  void RemoveInEditor();

  sy::Vec3 pos() const;
  void setPos(const sy::Vec3& p);
  float size() const;
  void setSize(float s);
  float mass();
  void setMass(float m);
  float tenacity();
  void setTenacity(float t);
  sy::Vec3 suspensionRotation() const;
  void setSuspensionRotation(const sy::Vec3& euler);
  float angularSpeed();
  float suspensionCompressionDistance();
  // 0..100; 0 for a suspension without travel.
  int suspensionCompressionPercentage();
  bool IsOnBreak() const { return _IsOnBreak; }

  sy::PhysicMaterial wheelMaterial();
  sy::SphereCollider* wheelCollider();
  sy::ConfigurableJoint* wheelJoint();
  sy::Rigidbody* physics();
  Suspension2D* suspension();

 private:
  sy::Transform* suspensionTransform() const;
};
