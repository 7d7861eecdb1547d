#pragma once
// Truck buttons of the truck garage. For now only the class-wide choice that the level camera reads; the buttons come with the garage.

#include <string>

#include "platform/TypeInfo.h"

class Onbtnclick : public sy::Component {
  SY_COMPONENT(Onbtnclick)
 public:
  // The chosen truck, "truck1" to "truck5".
  static inline std::string selectedbike = "truck1";
};
