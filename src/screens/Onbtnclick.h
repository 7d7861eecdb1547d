#pragma once
// One of the truck objects of the truck garage; the object's name
// ("truck1".."truck5") is its identity. A press on an open truck records it
// for the course's spawner, shows the "busselection" advertisement and asks
// for the course "level" + the stored "Currentlevel". The garage's own tap
// handler asks for the course right after, in the same frame, and the later
// request wins; where no "level"+N scene exists the garage's course
// (Levels.levelname) is asked for instead, and that is logged.

#include <string>

#include "platform/TypeInfo.h"

class Onbtnclick : public sy::Component {
  SY_COMPONENT(Onbtnclick)
 public:
  // The chosen truck, "truck1" to "truck5".
  static inline std::string selectedbike = "truck1";

  void start() override;
  void onPointerDown() override;
  void goToOtherLevel();
  // Whether the truck of that name may be chosen now.
  static bool open(const std::string& truckName);
};
