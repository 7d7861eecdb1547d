#pragma once
// Rules the course pieces share: which contacts count as the vehicle, the
// one-time complaint about an empty reference, the drop of a falling piece
// and the swing blend of pendulums and ping-pong platforms.

#include <string>

#include "platform/Math.h"
#include "platform/Object.h"

namespace course {

// The vehicle's wheels as the pieces recognise them.
bool isWheel(const std::string& name);

// Reference checks: an empty reference logs one error naming the object and
// the field (once per component and field) and tells the caller to do nothing.
class RefCheck {
 public:
  bool ok(const sy::Component& self, bool isSet, const char* field);

 private:
  std::string names_;  // fields already reported, '|' separated
};

// Sets a piece loose: a rigid body (kept when it has one), a spin of
// (0, 10, 0) in its own axes and, once, a push of (forceVals.x, push,
// forceVals.z) in world axes, with push a uniform integer in [-600, -200]
// from the game's random source. Returns the push.
float dropPiece(sy::GameObject& piece, const sy::Vec3& forceVals);

// One frame of easing toward a target pose: position Lerp and rotation
// Slerp by `t` (clamped to 0..1).
void glideToward(sy::Transform& moved, const sy::Transform& target, float t);

// (sin(time * speed) * factor + 1) / 2, clamped to 0..1.
float swingBlend(float time, float speed, float factor);

// Keeps a wait or tween length usable: negative and non-finite become 0.
inline float nonNegative(float seconds) { return seconds > 0 ? seconds : 0.0f; }

}  // namespace course
