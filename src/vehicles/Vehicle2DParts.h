#pragma once
// The wheel list of a side-view vehicle, kept on its body object. The list is
// what the vehicle drives, brakes and the tuning panel walks; Refresh() makes
// it match the wheels under the body again (after wheels were added or
// removed, which do not refresh it themselves).

#include <string>
#include <vector>

#include "platform/TypeInfo.h"

class Wheel2D;

class Vehicle2DParts : public sy::Component {
  SY_COMPONENT(Vehicle2DParts)
 public:
  std::vector<sy::Ref<Wheel2D>> wheels;

  // Every Wheel2D on the active objects under the body, in hierarchy order.
  void Refresh();
  // First listed wheel whose object is named exactly `name`; null when none.
  Wheel2D* GetWheelByName(const std::string& name) const;
};
