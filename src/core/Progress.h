#pragma once
// Stored progress as the lists and garages read it: which courses are open,
// which trucks (and bikes) are unlocked.
//
// A stored "LevelsUnlocked" that is negative, huge or a text is read as its
// integer value clamped to 0..kCourses, so a damaged store can neither crash
// a screen nor open anything past the last course.

#include <string>

namespace Progress {

inline constexpr int kCourses = 10;
inline constexpr int kTrucks = 5;

// The stored "LevelsUnlocked", clamped.
int levelsUnlocked();
int clampUnlocked(int stored);

// Course n (1-based) of a family of ten: course 1 always, course n when the
// count reaches n.
bool courseOpen(int n, int unlocked);

// Truck k (1..5): the flag key that unlocks it (empty for truck 1) and the
// "LevelsUnlocked" it needs (3, 5, 7, 9; 0 for truck 1).
const std::string& truckFlagKey(int truck);
int truckThreshold(int truck);
// Whether the stored flag of truck k says "true" (exactly); truck 1 always.
bool truckUnlocked(int truck);
// Writes "true" for every truck whose threshold `unlocked` meets. Flags are
// never set back. Returns how many were written.
int writeTruckFlags(int unlocked);
// The truck garage's lock message of truck k (2..5), e.g. "Complete 2nd Level to Unlock".
std::string lockMessage(int truck);

// First-run defaults, each key only when absent, in this order: "Score" 0,
// "LevelsUnlocked" 1, the four truck flags "false".
void writeFirstRunDefaults();

}  // namespace Progress
