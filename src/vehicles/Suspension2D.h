#pragma once
// One suspension of a side-view vehicle: its own rigid body hangs from the
// vehicle body on a configurable joint that slides along its Y axis under
// the Y drive (spring, damper, maximum force) inside the linear limit, and
// its wheel hangs below it. suspensionDrive and suspensionLimit are the
// master copies; every setter pushes the whole struct to the joint.
//
// The limit marker sits under the vehicle's "Service" object at the top of
// the travel (the suspension's position when placed, moved up by Limit); the
// wheel's compression reading is measured against it.

#include <string>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class Wheel2D;
class Vehicle2D;

class Suspension2D : public sy::Component {
  SY_COMPONENT(Suspension2D)
 public:
  sy::Ref<sy::ConfigurableJoint> _suspensionJoint;
  sy::Ref<Wheel2D> _connectedWheel;
  sy::SoftJointLimit suspensionLimit{0.2f, 0, 0};
  sy::JointDrive suspensionDrive{300, 20, 100};
  sy::Ref<sy::GameObject> limitRendererLink;

  void SetConnectedBody(sy::Rigidbody* parent);
  // Suspension object: name + "_Suspension"; marker: name + "_Limit".
  void SetName(const std::string& name);
  void UpdateLimitRenderer();
  void UpdateVars() {}

  float Spring() const { return suspensionDrive.positionSpring; }
  void setSpring(float v);
  float Damper() const { return suspensionDrive.positionDamper; }
  void setDamper(float v);
  float maximumForce() const { return suspensionDrive.maximumForce; }
  void setMaximumForce(float v);
  float Limit() const { return suspensionLimit.limit; }
  void setLimit(float v);
  float Stroke() const { return 2 * suspensionLimit.limit; }

  sy::ConfigurableJoint* suspensionJoint();
  Wheel2D* connectedWheel();
  // Made from "V2DObjects/SuspensionLmitRenderer" on first use; null when
  // the template cannot be made.
  sy::GameObject* limitRenderer();
  // The Vehicle2D on the joint's connected body; null while unconnected.
  Vehicle2D* vechicle();

 private:
  void pushDrive();
};
