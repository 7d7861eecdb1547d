/*
 * Eases a frame count into a fraction, then walks the path's stretches, using up that share of its
 * total length, to blend position and look point.
 */
#include "cameras/camerIntro.h"

#include <algorithm>

namespace camerintro {

float progress(int camDelay, int endFrame) {
  if (endFrame <= 0) return 1.0f;
  const float t = std::clamp(static_cast<float>(camDelay) / static_cast<float>(endFrame), 0.0f, 1.0f);
  // Smoothstep, flat at both ends: frame 100 of 400 gives t = 0.25 and 0.0625 * 2.5 = 0.156.
  return t * t * (3.0f - 2.0f * t);
}

Pose sample(const std::vector<sy::Vec3>& path, const std::vector<sy::Vec3>& look, float u,
            const sy::Vec3& fallbackLook) {
  auto lookAt = [&](size_t i) { return i < look.size() ? look[i] : fallbackLook; };
  if (path.empty()) return {fallbackLook, fallbackLook};
  if (path.size() == 1) return {path[0], lookAt(0)};
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += sy::distance(path[i - 1], path[i]);
  float want = std::clamp(u, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < path.size(); ++i) {
    const float len = sy::distance(path[i - 1], path[i]);
    // The last stretch takes whatever distance remains, so rounding left by the subtractions
    // cannot carry the walk past the end.
    if (want <= len || i + 1 == path.size()) {
      // A zero-length stretch only turns the view.
      const float f = len > 0 ? std::min(want / len, 1.0f) : 1.0f;
      return {sy::lerp(path[i - 1], path[i], f), sy::lerp(lookAt(i - 1), lookAt(i), f)};
    }
    want -= len;
  }
  return {path.back(), lookAt(path.size() - 1)};
}

}  // namespace camerintro
