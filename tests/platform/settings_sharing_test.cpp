// The store shared with other processes: increments as one transaction, a
// lock held elsewhere never stalls a call for long and loses nothing,
// integers saturate, and a read-only store still shows its progress.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using sy::Settings;

class SharedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a string it can write to; afterwards
    // `tmpl` is the real path.
    std::string tmpl = (fs::temp_directory_path() / "sy-shared-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    sy::log::setConsole(false);
    ASSERT_TRUE(Settings::open(dir_.string()));
  }
  void TearDown() override {
    Settings::close();
    sy::log::setConsole(true);
    std::error_code ec;
    // Undoes a read-only mode left on the store. The error_code forms keep a failed cleanup from
    // throwing.
    fs::permissions(dir_ / "settings.db", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string file() const { return (dir_ / "settings.db").string(); }
  fs::path dir_;
};

// The sum stops at the ends of int and does not wrap: INT_MAX - 10 plus 1000 gives INT_MAX.
TEST_F(SharedStore, AddSaturatesAndCountsTextAsZero) {
  struct Case {
    const char* name;
    int start;
    int delta;
    int expect;
  } cases[] = {
      {"plain", 1200, 500, 1700},
      {"top", INT_MAX - 10, 1000, INT_MAX},
      {"at top", INT_MAX, INT_MAX, INT_MAX},
      {"bottom", INT_MIN + 5, -100, INT_MIN},
      {"negative", 10, -30, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::setInt("Score", c.start);
    EXPECT_EQ(Settings::addInt("Score", c.delta), c.expect);
    EXPECT_EQ(Settings::getInt("Score"), c.expect);
  }
  Settings::setString("Score", "lots");
  // Text counts as 0, so the sum replaces "lots" with 200; an absent key also starts at 0.
  EXPECT_EQ(Settings::addInt("Score", 200), 200);
  EXPECT_EQ(Settings::addInt("Fresh", 7), 7);
  Settings::setInt("LevelsUnlocked", 4);
  // raiseInt only moves a value up: 3 leaves the stored 4 alone, 6 replaces it.
  Settings::raiseInt("LevelsUnlocked", 3);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 4);
  Settings::raiseInt("LevelsUnlocked", 6);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 6);
}

TEST_F(SharedStore, TwoProcessesAddingLoseNothing) {
  Settings::setInt("Score", 0);
  // A SQLite connection must not be carried across fork, so parent and children each open their
  // own.
  Settings::close();
  constexpr int kAdds = 150;
  pid_t kids[2];
  for (pid_t& pid : kids) {
    pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it never runs the fixture's TearDown, which would delete
    // the folder under the other process.
    if (pid == 0) {
      bool ok = Settings::open(dir_.string());
      for (int i = 0; ok && i < kAdds; ++i) Settings::addInt("Score", 3);
      Settings::close();
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t pid : kids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_TRUE(Settings::open(dir_.string()));
  // 2 processes * 150 adds * 3 = 900; a read and a write done separately could overwrite the other
  // process's add and end lower.
  EXPECT_EQ(Settings::getInt("Score"), 2 * kAdds * 3);
}

TEST_F(SharedStore, ALockHeldElsewhereNeitherStallsNorLosesWrites) {
  Settings::setInt("Score", 100);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once and holds it until COMMIT, while others may still
  // read.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  sy::log::Capture log;
  const long waitsBefore = Settings::busyWaits();
  constexpr int kFrames = 20;
  for (int frame = 0; frame < kFrames; ++frame) {
    Settings::addInt("Score", 10);
    Settings::retryPending();  // what the engine does at the end of each frame
  }
  // Each call gives up after a few 1 ms waits: no frame waits out a long time-out.
  const long waits = Settings::busyWaits() - waitsBefore;
  // Shows that the calls really ran into the lock.
  EXPECT_GT(waits, 0);
  // Each frame tries twice, once in addInt and once in retryPending, with at most 9 waits each: 2
  // * 20 * 9 = 360 in all.
  EXPECT_LE(waits, 2L * kFrames * 9);
  // Every refused add stays in the queue as a write of its own.
  EXPECT_EQ(Settings::pendingWrites(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(Settings::getInt("Score"), 100 + 10 * kFrames) << "reads see the waiting writes";
  EXPECT_EQ(log.count(sy::log::Level::Warning), 1u) << "told once";

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  Settings::retryPending();
  EXPECT_EQ(Settings::pendingWrites(), 0u);
  // Reopening makes the next read come from the file and not from writes still held in memory.
  Settings::close();
  ASSERT_TRUE(Settings::open(dir_.string()));
  EXPECT_EQ(Settings::getInt("Score"), 100 + 10 * kFrames);
}

TEST_F(SharedStore, WritesStillWaitingAtCloseAreMadeWhenTheLockIsFreed) {
  Settings::setInt("Score", 5);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Settings::addInt("Score", 1);
  Settings::setString("Name", "kept");
  // Makes sure both writes are really waiting, so that only close() is left to store them.
  ASSERT_EQ(Settings::pendingWrites(), 2u);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  Settings::close();
  ASSERT_TRUE(Settings::open(dir_.string()));
  EXPECT_EQ(Settings::getInt("Score"), 6);
  EXPECT_EQ(Settings::getString("Name"), "kept");
}

// As root, permissions do not stop writes; the immutable flag does.
bool makeReadOnly(const std::string& path) {
  // Returns false where the file cannot be protected, for example on a file system without that
  // flag; the test then skips.
  if (::geteuid() != 0) return ::chmod(path.c_str(), 0444) == 0;
  return std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
}
void makeWritable(const std::string& path) {
  if (::geteuid() == 0) (void)std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
  ::chmod(path.c_str(), 0644);
}

TEST_F(SharedStore, AReadOnlyStoreShowsItsProgressAndSaysItWillNotSave) {
  Settings::setInt("Score", 4200);
  // Closed first, so that the next open is the one that meets the protected file.
  Settings::close();
  if (!makeReadOnly(file())) GTEST_SKIP() << "cannot make a file read-only here";
  sy::log::Capture log;
  bool opened = Settings::open(dir_.string());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Settings::isReadOnly());
  EXPECT_EQ(Settings::getInt("Score"), 4200);
  Settings::addInt("Score", 100);
  Settings::setInt("Other", 1);
  // Dropped writes do not show in reads: the value stays 4200, not 4300. Writes waiting for a
  // lock, by contrast, are visible.
  EXPECT_EQ(Settings::getInt("Score"), 4200);
  EXPECT_TRUE(log.containsSubstring("is read-only; progress will not be saved"));
  EXPECT_EQ(log.count(sy::log::Level::Error), 1u) << "the dropped writes are told once";
  Settings::close();
  // An immutable file cannot be deleted even by root, so the flag has to go before TearDown
  // removes the folder. The checks above are EXPECTs, so a failed one does not skip this.
  makeWritable(file());
}

}  // namespace
