#pragma once
// The course intro as a flight along a path: where the level camera is and
// what it looks at a given fraction of the way through the intro. The course
// builder writes the path (camera points and the course points they look at);
// the flight keeps an even speed along it, easing in and out at the ends.

#include <vector>

#include "platform/Math.h"

namespace camerintro {

struct Pose {
  sy::Vec3 position;
  sy::Vec3 lookAt;
};

// Fraction of the intro done after `camDelay` frames of an intro that ends at `endFrame`,
// eased (slow start, slow arrival), in [0, 1].
float progress(int camDelay, int endFrame);

// The pose `u` (0..1) of the way along `path` by distance. `look` pairs with
// `path` point for point; where it has no point for a stretch, the camera
// looks at `fallbackLook`. An empty path has no pose: callers keep the plain sweep.
Pose sample(const std::vector<sy::Vec3>& path, const std::vector<sy::Vec3>& look, float u,
            const sy::Vec3& fallbackLook);

}  // namespace camerintro
