#pragma once
// Trigger rules of a rider's body parts (and of the truck body, which records
// the save position the same way): the finish, save points, the wide camera
// zone, and a crash on any other trigger contact.

#include <string>

#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class BodyTriggerCs : public sy::Component {
  SY_COMPONENT(BodyTriggerCs)
 public:
  // After the finish, a tap or Space goes to the next scene of the build
  // list when set, to the first one otherwise.
  bool nextLevel = false;

  // The finish has been reached in this course.
  static inline bool finish = false;
  // World position of the last "SavePoint" passed in this run of the app.
  static inline sy::Vec3 SavedPos{0, 0, 0};
  // "cam1" (normal view) or "cam2" (wide view).
  static inline std::string cameraName = "cam1";

  void start() override;
  void update() override;
  void onTriggerEnter(sy::Collider& other) override;
  // The rules for one contact, by the other object's name, tag and position.
  void contact(const std::string& name, const std::string& tag, const sy::Vec3& position);
  sy::Routine switchCam();
};
