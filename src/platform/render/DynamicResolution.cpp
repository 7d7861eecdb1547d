#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace sy::render {

void DynamicResolution::reset(float scale) {
  scale_ = std::clamp(scale, tuning_.minScale, tuning_.maxScale);
  smoothed_ = -1;
  sinceChange_ = 0;
}

float DynamicResolution::update(double frameMs) {
  const Tuning& t = tuning_;
  if (!(frameMs >= 0)) return scale_;  // NaN or a clock that ran backwards
  const double ms = std::min(frameMs, 2.0 * t.budgetMs);
  smoothed_ = smoothed_ < 0 ? ms : smoothed_ * 0.85 + ms * 0.15;
  ++sinceChange_;
  float next = scale_;
  if (smoothed_ > t.dropAbove * t.budgetMs && sinceChange_ >= t.framesBetweenDrops) {
    // Far over: two steps, since the cost follows the square of the scale.
    next -= smoothed_ > t.budgetMs ? 2 * t.step : t.step;
  } else if (smoothed_ < t.raiseBelow * t.budgetMs && sinceChange_ >= t.framesBetweenRaises) {
    next += t.step;
  }
  next = std::clamp(next, t.minScale, t.maxScale);
  if (next != scale_) {
    // After a change the smoothed time still carries the old size; let it
    // settle before the next decision.
    scale_ = next;
    sinceChange_ = 0;
  }
  return scale_;
}

}  // namespace sy::render
