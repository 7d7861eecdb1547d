#pragma once
// Picking a 3D object by tap: screens whose buttons are 3D objects with
// colliders cast a ray from the main camera through the pointer and act on
// the name of the object whose collider is hit first.

#include <string>

#include "platform/Math.h"

namespace TapPicker {

// Name of the scene object of the nearest collider along the ray from the
// main camera through `screenPoint` (pixels from the bottom-left corner),
// at most `maxDistance` away; empty on a miss or without a main camera.
std::string objectAt(sy::Vec2 screenPoint, float maxDistance);

// On a frame in which pointer button 0 went down: objectAt the pointer
// position. On any other frame: empty.
std::string tapped(float maxDistance);

}  // namespace TapPicker
