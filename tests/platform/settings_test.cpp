/*
 * Exercises the settings store through its public calls and, where that is not enough, through the
 * bytes of its file. Settings is one process-wide store, so the fixture gives each test a new
 * folder and closes the store before deleting it. Most checks write, close, open again and read,
 * which shows that values come from disk. The damage tests prepare a bad file first and open it
 * afterwards, then look at the log, the kept-aside files and the new store. The last part needs no
 * store and checks only how the default folder follows the environment.
 */
#include "platform/Settings.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sy::Settings;
using sy::log::Level;

// Binary mode keeps the bytes exact for comparison. A missing file reads as an empty string, the
// same as an empty one.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Kept-aside store files, without their -wal/-shm/-journal companions.
std::vector<fs::path> damagedFiles(const fs::path& dir) {
  // The whole name must match, which leaves out names ending in -wal or -shm. The optional number
  // at the end tells apart stores set aside within the same second.
  static const std::regex name(R"(settings\.db\.damaged-\d{8}T\d{6}Z(-\d+)?)");
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
  }
  // Directory iteration has no fixed order, so the list is sorted to make indexes repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

class SettingsTest : public ::testing::Test {
 protected:
  // Does not open the store, since many tests must put a file in place before the first open.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sy-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    sy::log::setConsole(false);
  }
  void TearDown() override {
    Settings::close();
    sy::log::setConsole(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path store() const { return dir_ / "settings.db"; }
  void openStore() { ASSERT_TRUE(Settings::open(dir_.string())); }
  // What is read after this comes from the file, not from anything kept in memory.
  void reopen() {
    Settings::close();
    openStore();
  }

  fs::path dir_;
};

// Keys are arbitrary text: quoting, SQL, bytes outside ASCII, empty.
const std::string kOddKeys[] = {
    "Score", "", " ", "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "%_*?", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
    std::string("nul\0key", 7),
};

TEST_F(SettingsTest, AbsentKeysReadAsDefaults) {
  openStore();
  for (const std::string& key : kOddKeys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Settings::hasKey(key));
    EXPECT_EQ(Settings::getInt(key), 0);
    EXPECT_EQ(Settings::getString(key), "");
  }
  EXPECT_TRUE(Settings::all().empty());
}

TEST_F(SettingsTest, OddKeysRoundTripWithoutTouchingOthers) {
  openStore();
  // Values start at 1, so a lost key, which would read as 0, cannot pass for a stored one. Each
  // key gets its own number, so a mix-up between keys shows too.
  int n = 1;
  for (const std::string& key : kOddKeys) Settings::setInt(key, n++);
  reopen();
  n = 1;
  for (const std::string& key : kOddKeys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(Settings::hasKey(key));
    EXPECT_EQ(Settings::getInt(key), n++);
  }
  // Two keys stored as one, say by cutting at the nul byte, would make this count too small.
  EXPECT_EQ(Settings::all().size(), std::size(kOddKeys));
}

// `write` leaves the key "k" in its final state, and the other members say what each getter must
// then return. Reading as the wrong kind gives that getter's default, 0 or an empty string.
struct KindCase {
  const char* name;
  std::function<void()> write;
  bool isInt;
  int asInt;
  std::string asText;
};

TEST_F(SettingsTest, KindRules) {
  // The length is given because the text contains a nul: three characters, the nul and two more
  // make 6. Without it the string would end after "{0}".
  const std::string braces("{0}\0%s", 6);
  const KindCase cases[] = {
      {"int", [] { Settings::setInt("k", 5); }, true, 5, ""},
      {"zero int exists", [] { Settings::setInt("k", 0); }, true, 0, ""},
      {"int min", [] { Settings::setInt("k", INT_MIN); }, true, INT_MIN, ""},
      {"int max", [] { Settings::setInt("k", INT_MAX); }, true, INT_MAX, ""},
      {"numeric text stays text", [] { Settings::setString("k", "12"); }, false, 0, "12"},
      {"true text", [] { Settings::setString("k", "true"); }, false, 0, "true"},
      {"empty text exists", [] { Settings::setString("k", ""); }, false, 0, ""},
      {"text with braces and nul", [&] { Settings::setString("k", braces); }, false, 0, braces},
      {"int over text", [] { Settings::setString("k", "abc"); Settings::setInt("k", 7); }, true, 7, ""},
      {"text over int", [] { Settings::setInt("k", 7); Settings::setString("k", "abc"); }, false, 0, "abc"},
      {"int over int", [] { Settings::setInt("k", 1); Settings::setInt("k", 2); }, true, 2, ""},
      {"text over text", [] { Settings::setString("k", "false"); Settings::setString("k", "true"); }, false, 0, "true"},
  };
  openStore();
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a "k", so the cases that write over another kind set up that first
    // value themselves.
    Settings::deleteAll();
    c.write();
    // The first pass reads the open store and the second the reopened one. The reopen after the
    // second pass leaves the store open for the next case.
    for (int pass = 0; pass < 2; ++pass) {  // same answers after a reopen
      EXPECT_TRUE(Settings::hasKey("k"));
      EXPECT_EQ(Settings::getInt("k"), c.asInt);
      EXPECT_EQ(Settings::getString("k"), c.asText);
      const auto entries = Settings::all();
      // Writing a key again, even with the other kind, must replace its entry and not add a second
      // one.
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].isInt, c.isInt);
      EXPECT_EQ(entries[0].intValue, c.asInt);
      EXPECT_EQ(entries[0].text, c.asText);
      reopen();
    }
  }
}

TEST_F(SettingsTest, AllReportsKindsSortedByKey) {
  openStore();
  Settings::setString("bike1data", "true");
  Settings::setInt("Score", 1200);
  Settings::setInt("LevelsUnlocked", 3);
  Settings::setString("empty", "");
  Settings::setInt("zero", 0);

  const auto entries = Settings::all();
  ASSERT_EQ(entries.size(), 5u);
  // Byte order: upper case sorts before lower case.
  const char* keys[] = {"LevelsUnlocked", "Score", "bike1data", "empty", "zero"};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].key, keys[i]);
  EXPECT_TRUE(entries[0].isInt);
  EXPECT_EQ(entries[0].intValue, 3);
  EXPECT_TRUE(entries[1].isInt);
  EXPECT_EQ(entries[1].intValue, 1200);
  EXPECT_FALSE(entries[2].isInt);
  EXPECT_EQ(entries[2].text, "true");
  EXPECT_FALSE(entries[3].isInt);
  EXPECT_EQ(entries[3].text, "");
  EXPECT_TRUE(entries[4].isInt);
  EXPECT_EQ(entries[4].intValue, 0);
}

TEST_F(SettingsTest, KeysAreExact) {
  openStore();
  Settings::setInt("Currentlevel", 4);
  Settings::setInt("CurrentLevel", 17);
  Settings::setInt("LevelsUnlocked", 5);

  EXPECT_EQ(Settings::getInt("Currentlevel"), 4);
  EXPECT_EQ(Settings::getInt("CurrentLevel"), 17);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 5);
  // These names differ from the stored ones by case, by a space at either end, by a longer start
  // or by one missing letter. A lookup that folds case, trims or matches part of a key would find
  // one of them.
  for (const char* other : {"TotalLevelsUnlocked", "currentlevel", "CURRENTLEVEL", "CurrentLevel ", " CurrentLevel",
                            "levelsunlocked", "LevelsUnlocke"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(Settings::hasKey(other));
    EXPECT_EQ(Settings::getInt(other), 0);
  }
}

TEST_F(SettingsTest, PersistsAcrossReopen) {
  openStore();
  Settings::setInt("Score", 4200);
  Settings::setString("bike2data", "true");
  Settings::close();
  EXPECT_FALSE(Settings::isOpen());
  EXPECT_EQ(Settings::getInt("Score"), 0);  // closed: nothing to read

  openStore();
  EXPECT_TRUE(Settings::isOpen());
  // path() names the database file itself, not the folder passed to open().
  EXPECT_EQ(Settings::path(), store().string());
  EXPECT_EQ(Settings::getInt("Score"), 4200);
  EXPECT_EQ(Settings::getString("bike2data"), "true");
}

TEST_F(SettingsTest, DeleteAllEmptiesTheStore) {
  openStore();
  Settings::setInt("a", 1);
  Settings::setString("b", "x");
  Settings::deleteAll();
  EXPECT_TRUE(Settings::all().empty());
  EXPECT_FALSE(Settings::hasKey("a"));
  // The reopen shows that the deletion reached the file and did not merely empty a view in memory.
  reopen();
  EXPECT_TRUE(Settings::all().empty());
}

TEST_F(SettingsTest, CreatesMissingDirectories) {
  const fs::path deep = dir_ / "a" / "b" / "c";
  // None of the three folders exists yet; open() has to make the whole chain.
  ASSERT_TRUE(Settings::open(deep.string()));
  Settings::setInt("x", 1);
  EXPECT_TRUE(fs::exists(deep / "settings.db"));
}

TEST_F(SettingsTest, WritesSurviveAKilledProcess) {
  openStore();
  Settings::setInt("Score", 1);
  Settings::close();  // the child must not inherit an open connection

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The exit codes tell failures apart: 2 means the store did not open, 3 that the process
    // outlived its own kill signal.
    if (!Settings::open(dir_.string())) _exit(2);
    Settings::setInt("Score", 2);
    Settings::setString("bike1data", "true");
    for (int i = 0; i < 50; ++i) Settings::setInt("k" + std::to_string(i), i * 3);
    // SIGKILL cannot be caught, so no close, destructor or flush runs. Whatever the parent reads
    // later had left the process when each set call returned.
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that exited normally never reached the kill, so the rest would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  openStore();
  EXPECT_EQ(Settings::getInt("Score"), 2);
  EXPECT_EQ(Settings::getString("bike1data"), "true");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Settings::getInt("k" + std::to_string(i)), i * 3) << i;
  // A store whose owner died without closing it must be recovered, not taken for damaged.
  EXPECT_TRUE(damagedFiles(dir_).empty());
}

// --- damaged stores -------------------------------------------------------

void makeForeignDatabase(const fs::path& file) {
  // Makes a valid SQLite file with someone else's table, so opening it as a database succeeds and
  // only its contents give it away.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('x');", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// A real store of ours with the page holding the settings table overwritten.
void makeCorruptStore(const fs::path& dir) {
  ASSERT_TRUE(Settings::open(dir.string()));
  for (int i = 0; i < 20; ++i) Settings::setInt("key" + std::to_string(i), i);
  Settings::close();
  const fs::path file = dir / "settings.db";
  std::string bytes = readFile(file);
  // The file needs at least two pages of 4096 bytes, or the loop below would write past its end.
  ASSERT_GE(bytes.size(), 8192u);
  // Offset 4096 is where the second page begins, so its page header is destroyed. The first page
  // with SQLite's file header stays intact, and the file still looks like a database until the
  // table is read.
  for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
  writeFile(file, bytes);
}

// `make` writes the bad store into an empty folder while Settings is closed.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;
};

TEST_F(SettingsTest, DamagedStoreIsKeptAsideAndReplaced) {
  std::string garbage(5000, '\0');
  // A fixed formula gives the same bytes on each run, beginning 13, 252, which is not how a SQLite
  // file starts.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
  const DamageCase cases[] = {
      {"garbage bytes", [&](const fs::path& d) { writeFile(d / "settings.db", garbage); }},
      {"short text", [](const fs::path& d) { writeFile(d / "settings.db", "not a database"); }},
      {"foreign database", [](const fs::path& d) { makeForeignDatabase(d / "settings.db"); }},
      {"corrupt page", [](const fs::path& d) { makeCorruptStore(d); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its new store open; it is closed before its folder is removed.
    Settings::close();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(dir_);
    // Taken after the damage is done and before open() touches the file, so it is what the kept
    // copy must equal.
    const std::string original = readFile(store());

    sy::log::Capture capture;
    ASSERT_TRUE(Settings::open(dir_.string()));

    const auto kept = damagedFiles(dir_);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), original);
    // One error tells the user both where the store was and where it has been kept.
    ASSERT_EQ(capture.count(Level::Error), 1u);
    EXPECT_TRUE(capture.containsSubstring(store().string()));
    EXPECT_TRUE(capture.containsSubstring(kept[0].string()));

    EXPECT_TRUE(Settings::all().empty());
    Settings::setInt("Score", 9);
    reopen();
    EXPECT_EQ(Settings::getInt("Score"), 9);
    EXPECT_EQ(damagedFiles(dir_).size(), 1u);  // the new store is healthy
  }
}

TEST_F(SettingsTest, SecondDamageDoesNotOverwriteTheFirst) {
  writeFile(store(), "first garbage");
  openStore();
  Settings::close();
  writeFile(store(), "second garbage");
  openStore();

  const auto kept = damagedFiles(dir_);
  ASSERT_EQ(kept.size(), 2u);
  // The contents are sorted because the order of the names need not follow the order of the
  // damage. Both opens can fall within one second, when the time in the name alone would not keep
  // the files apart.
  std::vector<std::string> contents{readFile(kept[0]), readFile(kept[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SettingsTest, CompanionFilesMoveWithTheDamagedStore) {
  writeFile(store(), "garbage store");
  writeFile(dir_ / "settings.db-wal", "garbage wal");
  writeFile(dir_ / "settings.db-shm", "garbage shm");
  openStore();

  const auto kept = damagedFiles(dir_);
  ASSERT_EQ(kept.size(), 1u);
  // The companion takes the kept store's full name plus "-wal", the pairing by which SQLite finds
  // it.
  EXPECT_EQ(readFile(kept[0].string() + "-wal"), "garbage wal");
  // The -shm is only SQLite's rebuildable index of the WAL; it is rewritten on
  // open, so it must follow the store but its bytes need not survive.
  EXPECT_TRUE(fs::exists(kept[0].string() + "-shm"));
  // The old companions must not stay beside the new store under its name. These checks also hold
  // when the files are absent, since those read as empty.
  EXPECT_NE(readFile(dir_ / "settings.db-wal"), "garbage wal");
  EXPECT_NE(readFile(dir_ / "settings.db-shm"), "garbage shm");
  Settings::setString("bike3data", "false");
  EXPECT_EQ(Settings::getString("bike3data"), "false");
}

// SQLite treats a file of zero length as a new database, so open() must fill it in without an
// error and without setting anything aside.
TEST_F(SettingsTest, EmptyFileIsAnEmptyStoreNotDamage) {
  writeFile(store(), "");
  sy::log::Capture capture;
  openStore();
  EXPECT_EQ(capture.count(Level::Error), 0u);
  EXPECT_TRUE(damagedFiles(dir_).empty());
  Settings::setInt("x", 3);
  EXPECT_EQ(Settings::getInt("x"), 3);
}

TEST_F(SettingsTest, NewerStoreIsLeftUntouched) {
  openStore();
  Settings::setInt("Score", 77);
  Settings::close();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    // user_version is a number in the file header that SQLite leaves to the application. Setting
    // it to 2 makes the store look as if a later format had written it.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Read after the raw connection is closed, so its change is already part of the bytes compared
  // below.
  const std::string before = readFile(store());

  sy::log::Capture capture;
  // A newer store is refused, not treated as damage: open() fails with one error, moves nothing
  // aside and leaves the file byte for byte as it was.
  EXPECT_FALSE(Settings::open(dir_.string()));
  EXPECT_EQ(capture.count(Level::Error), 1u);
  EXPECT_TRUE(damagedFiles(dir_).empty());
  EXPECT_EQ(readFile(store()), before);
}

TEST_F(SettingsTest, NoStoreMeansAbsentReadsAndLoggedWrites) {
  // An ordinary file stands where a parent folder is needed, so creating the folder fails even for
  // root, whom permissions would not stop.
  const fs::path blocker = dir_ / "plain-file";
  writeFile(blocker, "x");

  sy::log::Capture capture;
  EXPECT_FALSE(Settings::open((blocker / "sub").string()));
  EXPECT_FALSE(Settings::isOpen());
  EXPECT_EQ(capture.count(Level::Error), 1u);
  EXPECT_TRUE(capture.containsSubstring((blocker / "sub").string()));

  // Drops the error from open(), so the count below covers the two writes alone.
  capture.clear();
  Settings::setInt("Score", 5);
  Settings::setString("bike1data", "true");
  // Without a store each write is reported on its own, and the text names the key that was lost.
  EXPECT_EQ(capture.count(Level::Error), 2u);
  EXPECT_TRUE(capture.containsSubstring("Score"));
  EXPECT_EQ(Settings::getInt("Score"), 0);
  EXPECT_EQ(Settings::getString("bike1data"), "");
  EXPECT_FALSE(Settings::hasKey("Score"));
  EXPECT_TRUE(Settings::all().empty());
}

// --- default directory ----------------------------------------------------

class DefaultDirectoryTest : public ::testing::Test {
 protected:
  // The tests change the environment of the whole process, so the old values are put back in
  // TearDown.
  void SetUp() override {
    save("XDG_DATA_HOME", xdg_);
    save("HOME", home_);
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", xdg_);
    restore("HOME", home_);
  }
  static void save(const char* name, std::optional<std::string>& slot) {
    // A variable that is not set leaves the slot empty, while one set to "" is stored as an empty
    // string; restore() needs the difference.
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> xdg_, home_;
};

TEST_F(DefaultDirectoryTest, FollowsXdgThenHome) {
  // A trailing slash must not be doubled. An XDG value that is unset, empty or not absolute is
  // passed over, and the folder under HOME is used.
  const struct {
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/stuntyard"},
      {"/data/xdg/", "/data/xdg/stuntyard"},
      {std::nullopt, "/home/player/.local/share/stuntyard"},
      {"", "/home/player/.local/share/stuntyard"},
      {"relative/dir", "/home/player/.local/share/stuntyard"},
  };
  setenv("HOME", "/home/player", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Unset and empty are separate cases here, so the first has to remove the variable and not set
    // it to "".
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(Settings::defaultDirectory(), c.expected);
  }
}

}  // namespace
