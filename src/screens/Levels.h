#pragma once
// Ten-course level list. For now only the class-wide course name other screens read; the list comes with level selection.

#include <string>

#include "platform/TypeInfo.h"

class Levels : public sy::Component {
  SY_COMPONENT(Levels)
 public:
  // Scene name of the chosen course ("Level" followed by its number).
  static inline std::string levelname;
};
