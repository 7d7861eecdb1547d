/*
 * Turns the stored unlock count and truck flags into answers about what is open. Courses depend on
 * the clamped count alone, while a truck depends on its own flag, which writeTruckFlags sets once
 * the count meets the truck's threshold. A raised count therefore opens no truck until that method
 * has run.
 */
#include "core/Progress.h"

#include <algorithm>

#include "core/gameEnum.h"
#include "platform/Settings.h"

namespace Progress {

int clampUnlocked(int stored) { return std::clamp(stored, 0, kCourses); }

int levelsUnlocked() { return clampUnlocked(sy::Settings::getInt(gameEnum::LevelsUnlocked)); }

bool courseOpen(int n, int unlocked) { return n == 1 || (n >= 2 && n <= kCourses && unlocked >= n); }

// Returns a reference, so the empty case needs a static string that outlives the call.
const std::string& truckFlagKey(int truck) {
  static const std::string none;
  switch (truck) {
    case 2: return gameEnum::Truck2UnLocked;
    case 3: return gameEnum::Truck3UnLocked;
    case 4: return gameEnum::Truck4UnLocked;
    case 5: return gameEnum::Truck5UnLocked;
    default: return none;
  }
}

// Truck 3 needs 2 * 3 - 1 = 5, which is one more than the level its lock message names.
int truckThreshold(int truck) { return truck >= 2 && truck <= kTrucks ? 2 * truck - 1 : 0; }

bool truckUnlocked(int truck) {
  if (truck == 1) return true;
  const std::string& key = truckFlagKey(truck);
  // The empty-key test comes first, so an unknown truck number is locked without a store lookup.
  return !key.empty() && sy::Settings::getString(key) == "true";
}

// With 6 unlocked, trucks 2 and 3 (thresholds 3 and 5) are written and 2 is returned; flags that
// were already "true" count too.
int writeTruckFlags(int unlocked) {
  int written = 0;
  for (int k = 2; k <= kTrucks; ++k)
    if (unlocked >= truckThreshold(k)) {
      sy::Settings::setString(truckFlagKey(k), "true");
      ++written;
    }
  return written;
}

std::string lockMessage(int truck) {
  switch (truck) {
    case 2: return "Complete 2nd Level to Unlock";
    case 3: return "Complete 4th Level to Unlock";
    case 4: return "Complete 6th Level to Unlock";
    case 5: return "Complete 8th Level to Unlock";
    default: return "";
  }
}

void writeFirstRunDefaults() {
  if (!sy::Settings::hasKey(gameEnum::Score)) sy::Settings::setInt(gameEnum::Score, 0);
  if (!sy::Settings::hasKey(gameEnum::LevelsUnlocked)) sy::Settings::setInt(gameEnum::LevelsUnlocked, 1);
  // Each key is tested by itself, so a partly filled store keeps the progress it has.
  for (const std::string* key : {&gameEnum::Truck2UnLocked, &gameEnum::Truck3UnLocked, &gameEnum::Truck4UnLocked,
                                 &gameEnum::Truck5UnLocked})
    if (!sy::Settings::hasKey(*key)) sy::Settings::setString(*key, "false");
}

}  // namespace Progress
