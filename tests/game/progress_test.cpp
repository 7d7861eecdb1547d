// Stored progress as the lists and garages read it: open courses, truck
// thresholds and flags, clamping of a damaged count.

#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "core/Progress.h"
#include "platform/Settings.h"

namespace {
// Runs the progress functions against a settings store of its own in a temporary directory, opened
// before and removed after each test. A course count is turned into truck flags by
// writeTruckFlags, and truckUnlocked reads those flags back as stored text. Tests of courseOpen
// and lockMessage work from their arguments alone and use no store.
class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("sy_progress_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off may have left a directory of the same name, and its values would count
    // as stored progress.
    std::filesystem::remove_all(dir_);
    sy::Settings::open(dir_.string());
  }
  void TearDown() override {
    sy::Settings::close();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};
}  // namespace

// Course 1 is open even at a count of 0. A count of 4 opens courses 1 to 4, while numbers 0 and 11
// stay closed at every count tried.
TEST(Progress, CoursesOpenByTheStoredCount) {
  struct Case {
    int unlocked;
    int lastOpen;
  } cases[] = {{0, 1}, {1, 1}, {4, 4}, {10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Progress::courseOpen(n, c.unlocked), n <= c.lastOpen) << n;
    EXPECT_FALSE(Progress::courseOpen(11, c.unlocked));
    EXPECT_FALSE(Progress::courseOpen(0, c.unlocked));
  }
}

// Whatever is stored, the count read lies between 0 and 10: -5 gives 0, INT_MAX gives 10, and a
// text under the same key gives 0.
TEST_F(ProgressStore, ADamagedCountIsClampedToTheCourses) {
  struct Case {
    const char* what;
    bool isText;
    int value;
    const char* text;
    int read;
  } cases[] = {{"absent", false, 0, nullptr, 0},       {"negative", false, -5, nullptr, 0},
               {"huge", false, INT_MAX, nullptr, 10},  {"past the last", false, 11, nullptr, 10},
               {"a text", true, 0, "seven", 0},        {"in range", false, 7, nullptr, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sy::Settings::deleteAll();
    if (c.text)
      sy::Settings::setString("LevelsUnlocked", c.text);
    else if (std::string(c.what) != "absent")
      sy::Settings::setInt("LevelsUnlocked", c.value);
    EXPECT_EQ(Progress::levelsUnlocked(), c.read);
  }
}

// Truck k opens at a count of 2k - 1: truck 2 at 3, truck 3 at 5, truck 4 at 7 and truck 5 at 9.
// Truck 1 is open in every row.
TEST_F(ProgressStore, TruckFlagsFollowTheThresholds) {
  struct Case {
    int unlocked;
    bool t2, t3, t4, t5;
  } cases[] = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}, {4, 1, 0, 0, 0}, {5, 1, 1, 0, 0},
               {7, 1, 1, 1, 0}, {8, 1, 1, 1, 0}, {9, 1, 1, 1, 1}, {10, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    // Flags are not lowered by a smaller count, so each case needs an emptied store.
    sy::Settings::deleteAll();
    Progress::writeFirstRunDefaults();
    Progress::writeTruckFlags(c.unlocked);
    const bool want[] = {true, c.t2, c.t3, c.t4, c.t5};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Progress::truckUnlocked(k), want[k - 1]) << "truck " << k;
  }
}

TEST_F(ProgressStore, OnlyTheExactWordTrueUnlocks) {
  for (const char* v : {"True", "TRUE", "true ", "1", "yes", ""}) {
    // The key's number is one below the truck's: "bike1data" belongs to truck 2. Case and trailing
    // spaces matter, and an integer 1 does not count either.
    sy::Settings::setString("bike1data", v);
    EXPECT_FALSE(Progress::truckUnlocked(2)) << "'" << v << "'";
  }
  sy::Settings::setInt("bike1data", 1);
  EXPECT_FALSE(Progress::truckUnlocked(2));
  sy::Settings::setString("bike1data", "true");
  EXPECT_TRUE(Progress::truckUnlocked(2));
}

// Neither a lower count nor the first-run defaults may overwrite a flag that is already "true", so
// both can be written again over existing progress.
TEST_F(ProgressStore, FlagsAreNeverTakenBack) {
  Progress::writeTruckFlags(9);
  Progress::writeTruckFlags(1);
  Progress::writeFirstRunDefaults();
  for (int k = 2; k <= 5; ++k) EXPECT_TRUE(Progress::truckUnlocked(k));
}

// The course named is 2(k - 1), one below the count that opens the truck. Truck 3 needs a count of
// 5, which is reached by completing course 4. Truck 1 has no lock and gives an empty text.
TEST(Progress, LockMessagesNameTheCourseToComplete) {
  EXPECT_EQ(Progress::lockMessage(2), "Complete 2nd Level to Unlock");
  EXPECT_EQ(Progress::lockMessage(3), "Complete 4th Level to Unlock");
  EXPECT_EQ(Progress::lockMessage(4), "Complete 6th Level to Unlock");
  EXPECT_EQ(Progress::lockMessage(5), "Complete 8th Level to Unlock");
  EXPECT_EQ(Progress::lockMessage(1), "");
}
