/*
 * Keeps a rebuilt-on-demand list of the wheels under the body and finds wheels in it by name.
 */
#include "vehicles/Vehicle2DParts.h"

#include "platform/Engine.h"
#include "vehicles/Wheel2D.h"

SY_REGISTER(Vehicle2DParts) { t.field("wheels", &Vehicle2DParts::wheels).op("Refresh", &Vehicle2DParts::Refresh); }

void Vehicle2DParts::Refresh() {
  wheels.clear();
  for (Wheel2D* w : gameObject().getComponentsInChildren<Wheel2D>()) wheels.emplace_back(w);
}

// Searches the list as last refreshed, skipping entries whose wheel is gone.
Wheel2D* Vehicle2DParts::GetWheelByName(const std::string& name) const {
  for (const auto& w : wheels)
    if (w && w->name() == name) return w.get();
  return nullptr;
}
