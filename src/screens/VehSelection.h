#pragma once
// Truck garage screen. For now only the class-wide flags other screens read and write; the screen itself comes with the garage.

#include <string>

#include "platform/TypeInfo.h"

class VehSelection : public sy::Component {
  SY_COMPONENT(VehSelection)
 public:
  // The course was entered through the garage (enables the first help screen).
  static inline bool fromvehicle = false;
  // The garage was reached from a level-complete screen.
  static inline bool cameFromLevelCompeter = false;
};
