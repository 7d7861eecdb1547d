/*
 * Free helpers that recognise wheels, drop pieces and compute poses, plus RefCheck, whose state is
 * the list of fields it has reported.
 */
#include "course/pieceRules.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace course {

bool isWheel(const std::string& name) { return name == "front wheel" || name == "rear wheel"; }

bool RefCheck::ok(const sy::Component& self, bool isSet, const char* field) {
  if (isSet) return true;
  // The bars stop one name matching inside another: "|target|" is not found in "|targetObj|".
  const std::string key = std::string("|") + field + "|";
  if (names_.find(key) == std::string::npos) {
    names_ += key;
    sy::log::error(self.typeName() + " on '" + self.name() + "': field '" + field + "' is empty; it does nothing");
  }
  return false;
}

float dropPiece(sy::GameObject& piece, const sy::Vec3& forceVals) {
  sy::Rigidbody* rb = piece.getComponent<sy::Rigidbody>();
  if (!rb) rb = piece.addComponent<sy::Rigidbody>();
  // Integer bounds are [min, max), so the top of the range is -199.
  const float push = static_cast<float>(sy::Random::range(-600, -199));
  rb->addRelativeTorque({0, 10, 0});
  rb->addForce({forceVals.x, push, forceVals.z});
  return push;
}

// `t` is a share of the remaining gap, not of the whole path: at 0.1, a gap of 1 shrinks to 0.9,
// then to 0.81.
void glideToward(sy::Transform& moved, const sy::Transform& target, float t) {
  moved.setPosition(sy::lerp(moved.position(), target.position(), t));
  moved.setRotation(sy::slerp(moved.rotation(), target.rotation(), t));
}

// A factor above 1 makes the swing dwell at its ends: factor 2 with a sine of 0.75 gives 1.25,
// clamped to 1. Factor 0.5 stays between 0.25 and 0.75.
float swingBlend(float time, float speed, float factor) {
  return sy::mathf::clamp01((std::sin(time * speed) * factor + 1.0f) * 0.5f);
}

}  // namespace course
