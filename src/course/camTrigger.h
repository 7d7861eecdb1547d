#pragma once
// Save-point trigger: when "SavePoint1" or "SavePoint2" enters, it sets the
// level camera's save-point flag and slides the banner "savePointText"
// across the screen.

#include <string>

#include "platform/Physics.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class camTrigger : public sy::Component {
  SY_COMPONENT(camTrigger)
 public:
  sy::Ref<sy::GameObject> savePoint;
  sy::Ref<sy::ScreenImage> savePointText;

  void start() override;
  void onTriggerEnter(sy::Collider& other) override;
  // What a save-point object of that name entering does.
  void reached(const std::string& objectName);
  sy::Routine savePWait();
};
