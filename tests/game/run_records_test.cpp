// Records kept across runs: best times and stars per course, stunts, and the
// achievements earned from them; the pictures folder the share button uses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/RunRecords.h"
#include "platform/Settings.h"
#include "platform/UserDirs.h"
#include "screens/ResultOverlay.h"

namespace fs = std::filesystem;

namespace {

// Each test here runs on its own empty settings folder, opened before it and closed and deleted
// after it. The records functions store what a finish or a stunt achieved, and the tests read it
// back through the same functions, through raw settings keys, or as board rows and achievements
// derived from it. The two picture-folder tests at the end skip this fixture and work on
// environment variables and plain strings.
class RunRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's store.
    dir_ = fs::temp_directory_path() / ("sy_records_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run with the same id would bring old records into the test.
    fs::remove_all(dir_);
    ASSERT_TRUE(sy::Settings::open(dir_.string()));
  }
  void TearDown() override {
    sy::Settings::close();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(RunRecords, KeepsTheBestTimeAndTheMostStars) {
  struct Finish {
    int seconds, stars;
    bool newBest;
    int best, bestStars;
  } finishes[] = {
      {52, 2, true, 52, 2},   // first finish
      {61, 1, false, 52, 2},  // slower: nothing changes
      {48, 3, true, 48, 3},   // faster
      {48, 3, false, 48, 3},  // equal is not a new best
      {50, 2, false, 48, 3},  // stars never go down
  };
  for (const Finish& f : finishes) {
    SCOPED_TRACE(f.seconds);
    EXPECT_EQ(records::recordFinish("VelkLevel-2", f.seconds, f.stars), f.newBest);
    EXPECT_EQ(records::bestSeconds("VelkLevel-2"), f.best);
    EXPECT_EQ(records::bestStars("VelkLevel-2"), f.bestStars);
  }
  // The raw keys hold the course name after a fixed prefix, so renaming either would lose the
  // players' stored records.
  EXPECT_EQ(sy::Settings::getInt("sy.best.VelkLevel-2"), 48);
  EXPECT_EQ(sy::Settings::getInt("sy.stars.VelkLevel-2"), 3);
  // Nothing to record: no course, no time.
  EXPECT_FALSE(records::recordFinish("", 30, 3));
  EXPECT_FALSE(records::recordFinish("VelkLevel-3", 0, 3));
  EXPECT_EQ(records::bestSeconds("VelkLevel-3"), 0);
}

TEST_F(RunRecords, ADamagedStoredTimeIsNoRecord) {
  sy::Settings::setString("sy.best.VelkLevel-1", "fast");
  sy::Settings::setInt("sy.stars.VelkLevel-1", 7);
  EXPECT_EQ(records::bestSeconds("VelkLevel-1"), 0);
  EXPECT_EQ(records::bestStars("VelkLevel-1"), 0);
  EXPECT_TRUE(records::recordFinish("VelkLevel-1", 40, 2));
  // As a plain number -5 would beat every real time. It has to count as no record, so that 70
  // seconds is a new best.
  sy::Settings::setInt("sy.best.VelkLevel-1", -5);
  EXPECT_TRUE(records::recordFinish("VelkLevel-1", 70, 1));
  EXPECT_EQ(records::bestSeconds("VelkLevel-1"), 70);
}

TEST_F(RunRecords, TheBoardListsTheTourOfTheCourse) {
  records::recordFinish("VelkLevel-3", 44, 3);
  records::recordFinish("Level3", 90, 1);
  // Any course of a tour brings up all ten of its courses in order, so index 2 is the third one.
  // Courses without a finish stay listed with 0 seconds.
  auto trucks = records::board("VelkLevel-1");
  ASSERT_EQ(trucks.size(), 10u);
  EXPECT_EQ(trucks[0].course, "VelkLevel-1");
  EXPECT_EQ(trucks[2].seconds, 44);
  EXPECT_EQ(trucks[2].stars, 3);
  EXPECT_EQ(trucks[0].seconds, 0);
  auto career = records::board("Level5");
  ASSERT_EQ(career.size(), 10u);
  EXPECT_EQ(career[2].course, "Level3");
  EXPECT_EQ(career[2].seconds, 90);
  EXPECT_EQ(records::timeText(44), "0:44");
  // 727 seconds are 12 minutes and 7 seconds; the seconds are padded to two digits.
  EXPECT_EQ(records::timeText(727), "12:07");
  EXPECT_EQ(records::timeText(0), "-:--");
}

TEST_F(RunRecords, AchievementsFollowStoredProgress) {
  // Reads the achievements afresh on each call. An unknown title fails the test, because a bare
  // false would let a misspelled title pass the checks for unearned ones.
  auto earned = [](const std::string& title) {
    for (const auto& a : records::achievements())
      if (a.title == title) return a.earned;
    ADD_FAILURE() << "no achievement " << title;
    return false;
  };
  for (const char* t : {"First finish", "First flip", "Three stars", "Speed demon", "Truck tour", "High scorer"})
    EXPECT_FALSE(earned(t)) << t;
  records::recordFinish("VelkLevel-1", 45, 2);
  EXPECT_TRUE(earned("First finish"));
  EXPECT_FALSE(earned("Speed demon"));
  // 45 seconds was too slow for the speed achievement and 35 is fast enough, so the limit lies
  // between them.
  records::recordFinish("VelkLevel-1", 35, 3);
  EXPECT_TRUE(earned("Speed demon"));
  EXPECT_TRUE(earned("Three stars"));
  records::recordStunt();
  EXPECT_TRUE(earned("First flip"));
  EXPECT_FALSE(earned("Stunt driver"));
  for (int i = 0; i < 9; ++i) records::recordStunt();
  EXPECT_EQ(records::stunts(), 10);
  EXPECT_TRUE(earned("Stunt driver"));
  // Course 1 is already finished, so courses 2 to 10 complete the tour. One star and a slow time
  // are enough for it.
  for (int n = 2; n <= 10; ++n) records::recordFinish("VelkLevel-" + std::to_string(n), 60, 1);
  EXPECT_TRUE(earned("Truck tour"));
}

TEST(UserDirsPictures, EnvironmentThenUserDirsFileThenHome) {
  const fs::path root = fs::temp_directory_path() / ("sy_userdirs_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "config");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(root / "config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                     << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // The \x01 marks a variable that was not set, so that restore can unset it again instead of
  // leaving it empty.
  auto keep = [](const char* n) { const char* v = std::getenv(n); return v ? std::string(v) : std::string("\x01"); };
  const std::string oldPics = keep("XDG_PICTURES_DIR"), oldConf = keep("XDG_CONFIG_HOME"), oldHome = keep("HOME");
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_PICTURES_DIR", "/data/shots", 1);
  EXPECT_EQ(sy::UserDirs::pictures(), "/data/shots");
  ::setenv("XDG_PICTURES_DIR", "relative/not/taken", 1);
  // A relative path is passed over, and the folder comes from user-dirs.dirs with $HOME replaced
  // by its value.
  EXPECT_EQ(sy::UserDirs::pictures(), "/home/player/Bilder");
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(sy::UserDirs::pictures(), "/home/player/Bilder");
  ::setenv("XDG_CONFIG_HOME", (root / "nowhere").c_str(), 1);
  EXPECT_EQ(sy::UserDirs::pictures(), "/home/player/Pictures");
  auto restore = [](const char* n, const std::string& v) {
    if (v == "\x01")
      ::unsetenv(n);
    else
      ::setenv(n, v.c_str(), 1);
  };
  restore("XDG_PICTURES_DIR", oldPics);
  restore("XDG_CONFIG_HOME", oldConf);
  restore("HOME", oldHome);
  fs::remove_all(root);
}

TEST(UserDirsPictures, SharedFileNamesStayInsideTheFolder) {
  // Each slash becomes one underscore while dots inside a longer name stay. A name that is only
  // ".." or empty becomes a single underscore.
  EXPECT_EQ(sy::UserDirs::safeFileName("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(sy::UserDirs::safeFileName(".."), "_");
  EXPECT_EQ(sy::UserDirs::safeFileName(""), "_");
  EXPECT_EQ(ResultOverlay::sharePath("/pics", "VelkLevel-1", "20261225-101500"),
            "/pics/stuntyard-VelkLevel-1-20261225-101500.png");
  EXPECT_EQ(ResultOverlay::sharePath("/pics", "a/../b c", "1"), "/pics/stuntyard-a_.._b_c-1.png");
}
