#pragma once
// Loading screen. For now only the class-wide name of the scene it is to load; the screen comes with the menus.

#include <string>

#include "platform/TypeInfo.h"

class Loading : public sy::Component {
  SY_COMPONENT(Loading)
 public:
  static inline std::string levelName;
};
