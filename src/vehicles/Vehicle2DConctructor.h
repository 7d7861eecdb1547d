#pragma once
// Assembly tools for side-view vehicles: a new empty vehicle or one from an
// object template, wheels with their suspensions added one at a time, and
// the suspension limit markers. All class-wide; the running game only makes
// markers through it.

#include <string>

#include "platform/TypeInfo.h"

class Vehicle2D;

class Vehicle2DConctructor : public sy::Component {
  SY_COMPONENT(Vehicle2DConctructor)
 public:
  static inline const std::string kComTemplate = "V2DObjects/COM";
  static inline const std::string kSuspensionTemplate = "V2DObjects/SuspensionJoint";
  static inline const std::string kLimitTemplate = "V2DObjects/SuspensionLmitRenderer";

  // "New Vehicle", or "New Vehicle N" with the smallest N >= 1 no scene object has.
  static std::string NewName();
  // A body named NewName() with a rigid body kept in the X-Y plane, a
  // Vehicle2D, a Vehicle2DParts and its centre-of-mass marker.
  static Vehicle2D* CreateVehicle2D();
  // The template at `resourcePath` as a new vehicle named NewName(), with a
  // centre-of-mass marker; null (logged) when it yields no Vehicle2D.
  static Vehicle2D* CreateVehicle2D(const std::string& resourcePath);
  // One suspension with its wheel, named "Wheel" or "Wheel N" (the smallest
  // N >= 1 not in the wheel list); returns the suspension object.
  static sy::GameObject* AddWheel(Vehicle2D* vehicle);
  static sy::GameObject* CreateSuspensionLimitRenderer();

 private:
  static void addCenterOfMass(Vehicle2D& vehicle);
};
