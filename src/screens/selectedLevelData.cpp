/*
 * Shows or hides one lock per course from the stored progress, then judges taps by those locks and
 * not by the progress itself. checkLevelStatus() must therefore run before tapped() can open a
 * course beyond the first.
 */
#include "screens/selectedLevelData.h"

#include "core/Progress.h"
#include "core/TapPicker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/SceneLink.h"

namespace {
constexpr float kReach = 100;
}

void selectedLevelData::start() { checkLevelStatus(); }

void selectedLevelData::checkLevelStatus() {
  const int n = Progress::levelsUnlocked();
  for (int course = 2; course <= Progress::kCourses; ++course) {
    const std::string name = "lock" + std::to_string(course);
    sy::GameObject* lock = sy::Engine::get().find(name);
    // Stored even when null, because tapped() reads an empty reference as closed.
    lockTex[course].reset(lock);
    if (!lock) {
      sy::log::error("truck course list: no lock object '" + name + "'; course " + std::to_string(course) +
                     " stays closed");
      continue;
    }
    // With n = 4, lock 4 is hidden and lock 5 is shown.
    lock->setActive(n < course);
  }
}

void selectedLevelData::update() {
  const std::string hit = TapPicker::tapped(kReach);
  if (!hit.empty()) tapped(hit);
}

void selectedLevelData::tapped(const std::string& objectName) {
  for (int course = 1; course <= Progress::kCourses; ++course) {
    // The whole name is compared, so "level10" is not taken for "level1".
    if (objectName != "level" + std::to_string(course)) continue;
    const bool open = course == 1 || (lockTex[course] && !lockTex[course]->activeInHierarchy());
    if (open) SceneLink::go("VelkLevel-" + std::to_string(course), "LoadingScene", "truck course list");
  }
}

SY_REGISTER(selectedLevelData) {
  t.op("checkLevelStatus", &selectedLevelData::checkLevelStatus).op("tapped", &selectedLevelData::tapped);
}
