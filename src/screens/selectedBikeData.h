#pragma once
// Motorcycle garage. For now only the class-wide choice the chase camera reads; the garage comes later.

#include <string>

#include "platform/TypeInfo.h"

class selectedBikeData : public sy::Component {
  SY_COMPONENT(selectedBikeData)
 public:
  // Resource path of the chosen motorcycle.
  static inline std::string selectedbike;
};
