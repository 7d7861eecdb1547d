/*
 * Reads course numbers out of scene names, sorts scenes into their tours by prefix and builds the
 * names back from numbers. Number reading is strict: the whole rest of the name must be the
 * number.
 */
#include "core/courseName.h"

#include "core/ownKeys.h"

#include <charconv>

#include "platform/Log.h"

namespace course {

bool isFreeDrive(const std::string& scene) { return scene == "MainScene_Stunts" || scene == "MainLevel"; }

int courseNumber(const std::string& scene, std::size_t from) {
  // The free-drive arenas carry no number by design.
  if (isFreeDrive(scene)) return 0;
  int value = 0;
  if (scene.size() > from) {
    const char* first = scene.data() + from;
    const char* last = scene.data() + scene.size();
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (*first == '+') ++first;  // a leading plus reads as a number too
    auto [end, ec] = std::from_chars(first, last, value);
    // Requiring end == last rejects trailing text: "Level12" from 5 gives 12, while "Level12b" is
    // logged and gives 0.
    if (ec == std::errc() && end == last && first != last) return value;
  }
  sy::log::error("scene '" + scene + "' carries no course number from character " + std::to_string(from) +
                 "; using course 0");
  return 0;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool isTruckCourse(const std::string& scene) { return scene.rfind(kTruckCoursePrefix, 0) == 0; }

std::string truckCourseName(int n) { return kTruckCoursePrefix + std::to_string(n); }

bool isBikeTourCourse(const std::string& scene) {
  const std::string prefix = kBikeTourPrefix;
  if (scene.size() <= prefix.size() || scene.rfind(prefix, 0) != 0) return false;
  for (std::size_t i = prefix.size(); i < scene.size(); ++i)
    if (scene[i] < '0' || scene[i] > '9') return false;
  return true;
}

std::string bikeTourUnlockedKey() { return ownkeys::key("bikeTourUnlocked"); }

std::string bikeTourNext(int n) {
  // Course 5 leads to "Stunt6"; course 6 and any number outside the tour lead to the list.
  if (n >= 1 && n < kBikeTourCourses) return kBikeTourPrefix + std::to_string(n + 1);
  return kBikeTourList;
}

}  // namespace course
