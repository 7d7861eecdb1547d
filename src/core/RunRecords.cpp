/*
 * Keeps best times, most stars and a flip count in the settings, and derives the leaderboard and
 * achievements from them on request. Nothing is cached: the readers turn an unusable value into 0,
 * and the writers, board and achievements build on those readers. While the store is closed, reads
 * give 0 and writes do nothing.
 */
#include "core/RunRecords.h"

#include <cstdio>

#include "core/courseName.h"
#include "core/gameEnum.h"
#include "core/ownKeys.h"
#include "platform/Settings.h"

namespace records {

namespace {

constexpr int kTourCourses = 10;

// The result becomes part of the record keys, so it must match the scene name a finish is recorded
// under.
std::string courseOf(bool trucks, int n) { return trucks ? course::truckCourseName(n) : "Level" + std::to_string(n); }

bool storeOpen() { return sy::Settings::isOpen(); }

}  // namespace

const char* const kStuntsKey = "sy.stunts";

std::string bestKey(const std::string& course) { return ownkeys::key("best." + course); }
std::string starsKey(const std::string& course) { return ownkeys::key("stars." + course); }

int bestSeconds(const std::string& course) {
  if (!storeOpen()) return 0;
  const int v = sy::Settings::getInt(bestKey(course));
  return v > 0 ? v : 0;
}

int bestStars(const std::string& course) {
  if (!storeOpen()) return 0;
  const int v = sy::Settings::getInt(starsKey(course));
  // Anything outside 1 to 3 reads as no stars, so the next valid rating can replace it.
  return v >= 1 && v <= 3 ? v : 0;
}

bool recordFinish(const std::string& course, int seconds, int stars) {
  if (!storeOpen() || course.empty() || seconds <= 0) return false;
  // Stars are stored before the time is compared, so a slower run can still raise them: after a
  // best of 42 s with 1 star, a finish in 50 s with 3 stars stores the 3 and returns false.
  if (stars > bestStars(course) && stars <= 3) sy::Settings::setInt(starsKey(course), stars);
  const int best = bestSeconds(course);
  // An equal time is not a new best; a best of 0 means no record, so it must not block the first
  // one.
  if (best > 0 && best <= seconds) return false;
  sy::Settings::setInt(bestKey(course), seconds);
  return true;
}

void recordStunt() {
  if (!storeOpen()) return;
  // Adding to stunts() rather than the raw value makes a negative stored count restart at 1.
  sy::Settings::setInt(kStuntsKey, stunts() + 1);
}

int stunts() {
  if (!storeOpen()) return 0;
  const int v = sy::Settings::getInt(kStuntsKey);
  return v > 0 ? v : 0;
}

std::string timeText(int seconds) {
  if (seconds <= 0) return "-:--";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
  return buf;
}

std::vector<BoardRow> board(const std::string& course) {
  // The course only selects the tour; a name without the truck prefix gives the rows Level1 to
  // Level10.
  const bool trucks = course::isTruckCourse(course);
  std::vector<BoardRow> rows;
  for (int n = 1; n <= kTourCourses; ++n) {
    BoardRow r;
    r.course = courseOf(trucks, n);
    r.caption = "Course " + std::to_string(n);
    r.seconds = bestSeconds(r.course);
    r.stars = bestStars(r.course);
    rows.push_back(r);
  }
  return rows;
}

std::vector<Achievement> achievements() {
  int finished = 0, threeStars = 0, under40 = 0;
  for (bool trucks : {true, false})
    for (int n = 1; n <= kTourCourses; ++n) {
      const std::string c = courseOf(trucks, n);
      const int t = bestSeconds(c);
      if (t > 0) ++finished;
      if (bestStars(c) == 3) ++threeStars;
      // The t > 0 test keeps unfinished courses, whose time reads 0, from counting as fast;
      // exactly 40 seconds does not count.
      if (t > 0 && t < 40) ++under40;
    }
  int truckTour = 0;
  for (int n = 1; n <= kTourCourses; ++n) truckTour += bestSeconds(courseOf(true, n)) > 0 ? 1 : 0;
  const int flips = stunts();
  // Read afresh each time, so this achievement is lost again if the stored score drops below
  // 10000.
  const int score = storeOpen() ? sy::Settings::getInt(gameEnum::Score) : 0;
  return {
      {"First finish", "Finish any course", finished >= 1},
      {"First flip", "Land a flip on your wheels", flips >= 1},
      {"Stunt driver", "Land 10 flips", flips >= 10},
      {"Three stars", "Earn all three stars on a course", threeStars >= 1},
      {"Speed demon", "Finish a course in under 40 seconds", under40 >= 1},
      {"Truck tour", "Finish all ten truck courses", truckTour >= kTourCourses},
      {"High scorer", "Reach 10000 points", score >= 10000},
  };
}

}  // namespace records
