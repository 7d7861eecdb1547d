// Scene-file forms of the physics field types.

#include <cmath>

#include "platform/Physics.h"

namespace sy {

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
  // Starting from the present values means a key left out keeps its value: {"spring": 5} changes
  // the spring and leaves damper and targetPosition alone.
  S s = out;
  for (const auto& [k, val] : v.asObject()) {
    // Lets a scene file carry a note inside the object; its value may be of any kind.
    if (k == "comment") continue;
    float* target = nullptr;
    for (const auto& f : fields)
      if (k == f.first) target = &(s.*(f.second));
    if (!target) {
      e = "unknown key '" + k + "'";
      return false;
    }
    if (!valueToFloat(val, *target, e)) {
      // Puts the key in front of the reason valueToFloat gave.
      e = "'" + k + "': " + e;
      return false;
    }
  }
  out = s;
  return true;
}

// The reverse of readNumbers: writes each field of the table, in table order, whether or not it
// differs from its default. What it writes has only keys that readNumbers knows.
template <class S, size_t N>
Value numbers(const S& x, const NumberField<S> (&fields)[N]) {
  Value::Object o;
  for (const auto& f : fields) o.emplace_back(f.first, Value(x.*(f.second)));
  return Value(std::move(o));
}

// The tables serve reading and writing alike. A struct member without a row is refused as an
// unknown key when read and is left out when written.
const NumberField<PhysicMaterial> kMaterialFields[] = {{"dynamicFriction", &PhysicMaterial::dynamicFriction},
                                                       {"staticFriction", &PhysicMaterial::staticFriction},
                                                       {"bounciness", &PhysicMaterial::bounciness}};
const NumberField<JointSpring> kSpringFields[] = {{"spring", &JointSpring::spring},
                                                  {"damper", &JointSpring::damper},
                                                  {"targetPosition", &JointSpring::targetPosition}};
// Names are matched exactly, including case, and the order of rows matters only for writing.
const NumberField<WheelFrictionCurve> kFrictionFields[] = {{"extremumSlip", &WheelFrictionCurve::extremumSlip},
                                                           {"extremumValue", &WheelFrictionCurve::extremumValue},
                                                           {"asymptoteSlip", &WheelFrictionCurve::asymptoteSlip},
                                                           {"asymptoteValue", &WheelFrictionCurve::asymptoteValue},
                                                           {"stiffness", &WheelFrictionCurve::stiffness}};
const NumberField<SoftJointLimit> kLimitFields[] = {{"limit", &SoftJointLimit::limit},
                                                    {"bounciness", &SoftJointLimit::bounciness},
                                                    {"contactDistance", &SoftJointLimit::contactDistance}};
// No ranges are checked on reading; driveJoint is what counts a negative damper or maximum force
// as 0.
const NumberField<JointDrive> kDriveFields[] = {{"positionSpring", &JointDrive::positionSpring},
                                                {"positionDamper", &JointDrive::positionDamper},
                                                {"maximumForce", &JointDrive::maximumForce}};

}  // namespace

// On false, `e` holds the reason and `out` is unchanged. The load context is not needed, as plain
// numbers refer to nothing else in the scene.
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

// Takes only the three exact words: "locked" in lower case or a number is an error, and `out` then
// keeps its value.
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
// Anything that is neither Locked nor Limited is written as Free.
Value ValueTraits<JointMotion>::to(const JointMotion& x) {
  return Value(x == JointMotion::Locked ? "Locked" : x == JointMotion::Limited ? "Limited" : "Free");
}

// The same form serves linear and angular limits. Units are not converted here: applyLimits takes
// the angular ones as degrees.
bool ValueTraits<SoftJointLimit>::from(const Value& v, SoftJointLimit& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kLimitFields, e);
}
Value ValueTraits<SoftJointLimit>::to(const SoftJointLimit& x) { return numbers(x, kLimitFields); }

// An object with only "positionSpring" keeps the damper and maximum force `out` already had.
bool ValueTraits<JointDrive>::from(const Value& v, JointDrive& out, LoadContext*, std::string& e) {
  return readNumbers(v, out, kDriveFields, e);
}
Value ValueTraits<JointDrive>::to(const JointDrive& x) { return numbers(x, kDriveFields); }

}  // namespace sy
