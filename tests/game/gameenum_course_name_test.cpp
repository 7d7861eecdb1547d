// Course numbers read from scene names.

#include <gtest/gtest.h>

#include "core/courseName.h"
#include "platform/Log.h"

// The number is parsed from a character offset to the end of the name, so the caller's offset must
// match the prefix: 10 skips "VelkLevel-", 5 skips "Level". A missing rest, a letter or space in
// it, an offset past the end or a value too big for an int gives 0 and one logged error quoting
// the whole scene name.
TEST(CourseNumber, ReadsTheRestOfTheName) {
  struct Case {
    const char* scene;
    std::size_t from;
    int number;
    bool error;
  } cases[] = {
      {"VelkLevel-1", 10, 1, false},    {"VelkLevel-7", 10, 7, false},  {"VelkLevel-10", 10, 10, false},
      {"Level12", 5, 12, false},        {"level3", 5, 3, false},        {"VelkLevel-", 10, 0, true},
      {"VelkLevel", 10, 0, true},       {"levelcom", 5, 0, true},       {"VelkLevel-2b", 10, 0, true},
      {"VelkLevel- 2", 10, 0, true},    {"", 10, 0, true},              {"Level99999999999", 5, 0, true},
  };
  for (const Case& c : cases) {
    sy::log::Capture cap;
    EXPECT_EQ(course::courseNumber(c.scene, c.from), c.number) << c.scene;
    EXPECT_EQ(cap.count(sy::log::Level::Error), c.error ? 1u : 0u) << c.scene;
    if (c.error) {
      EXPECT_TRUE(cap.containsSubstring(std::string("'") + c.scene + "'")) << c.scene;
    }
  }
}

TEST(CourseNumber, TruckCourseNames) {
  // The prefix is matched with its case, so "velklevel-3" is refused although it differs only in
  // capitals.
  EXPECT_TRUE(course::isTruckCourse("VelkLevel-3"));
  EXPECT_FALSE(course::isTruckCourse("Level3"));
  EXPECT_FALSE(course::isTruckCourse("velklevel-3"));
  EXPECT_EQ(course::truckCourseName(4), "VelkLevel-4");
}
