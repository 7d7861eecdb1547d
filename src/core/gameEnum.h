#pragma once
// Names of the stored-progress keys. Components that touch these keys go
// through these fields so that a key is spelled in one place only.

#include <string>

#include "platform/TypeInfo.h"

class gameEnum : public sy::Component {
  SY_COMPONENT(gameEnum)
 public:
  static inline std::string Score = "Score";
  static inline std::string LevelsUnlocked = "LevelsUnlocked";
  // Each truck is unlocked by the key numbered one lower ("truck2" by "bike1data").
  static inline std::string Truck2UnLocked = "bike1data";
  static inline std::string Truck3UnLocked = "bike2data";
  static inline std::string Truck4UnLocked = "bike3data";
  static inline std::string Truck5UnLocked = "bike4data";
};
