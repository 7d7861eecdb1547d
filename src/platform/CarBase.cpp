#include "platform/CarBase.h"

#include <algorithm>
#include <cmath>


namespace sy {

namespace carbase {

bool shiftUp(int& gear, float& stamp, float now, int lastGear) {
  if (now < stamp || gear >= lastGear) return false;
  ++gear;
  stamp = now + kShiftUpDelay;
  return true;
}

bool shiftDown(int& gear, float& stamp, float now) {
  if (now < stamp || gear <= 0) return false;
  --gear;
  stamp = now + kShiftDownDelay;
  return true;
}

float followRPM(float current, float wheelRPM, float ratio, float rise, float fall, float dt, float idle) {
  float target = std::fabs(wheelRPM * ratio);
  float next = current;
  if (target > current)
    next = std::min(target, current + rise * dt);
  else
    next = std::max(target, current - fall * dt);
  return std::clamp(next, idle, kMaxEngineRPM);
}

float torqueShare(float rpm, float peakRPM) {
  if (peakRPM <= 0) return 1.0f;
  float d = (rpm - peakRPM) / peakRPM;
  return std::clamp(1.0f - 0.5f * d * d, 0.3f, 1.0f);
}

float wheelMotorTorque(float throttle, float engineTorque, float ratio, int driven, bool grounded) {
  if (throttle <= 0 || driven <= 0) return 0.0f;
  float t = throttle * throttle * engineTorque * ratio / static_cast<float>(driven);
  return grounded ? t : t * kAirborneTorqueShare;
}

float wheelBrakeTorque(float throttle, float brakeTorque) { return throttle < 0 ? brakeTorque : 0.0f; }

float enginePitch(float rpm, float idle) {
  float span = kMaxEngineRPM - idle;
  float k = span > 0 ? std::clamp((rpm - idle) / span, 0.0f, 1.0f) : 0.0f;
  return 0.6f + 1.4f * k;
}

}  // namespace carbase

}  // namespace sy
