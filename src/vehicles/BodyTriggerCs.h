#pragma once
// Rider body triggers. For now only the class-wide fields the level camera
// reads: the restart position after a save point and the camera view name.

#include <string>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

class BodyTriggerCs : public sy::Component {
  SY_COMPONENT(BodyTriggerCs)
 public:
  // World position of the last "SavePoint" passed in this run of the app.
  static inline sy::Vec3 SavedPos{0, 0, 0};
  // "cam1" (normal view) or "cam2" (wide view).
  static inline std::string cameraName = "cam1";
};
