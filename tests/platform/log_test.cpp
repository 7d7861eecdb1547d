/*
 * Writes lines through the sy::log functions and checks what arrives in Capture objects, the log
 * file, stderr and the per-level counts. The logger's settings outlive a single test, so the
 * LogTest fixture silences the console and zeroes the frame beforehand, then closes the file and
 * removes the frame provider afterwards. File tests write below a fresh temporary directory and
 * compare the bytes read back with the expected lines.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using sy::log::Level;

// The frame number that currentFrame reports. Tests change it between writes, so a line should
// show the value at its own write.
long gFrame = 0;
long currentFrame() { return gFrame; }

// Binary mode keeps line ends as stored, so comparisons are exact. A file that can't be opened
// yields an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sy-log-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string that ends in
    // them. A failed ASSERT here skips the test body.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    sy::log::setConsole(false);
    gFrame = 0;
  }
  void TearDown() override {
    // Close first, so that the log isn't open inside the directory removed below.
    sy::log::closeFile();
    sy::log::setFrameProvider(nullptr);
    sy::log::setConsole(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

struct TextCase {
  Level level;
  std::string text;
};

// Texts that a formatting logger would mangle or reject.
const TextCase kTexts[] = {
    {Level::Debug, "{}"},
    {Level::Warning, "score {0} of {1:d} {"},
    {Level::Error, "}{ unbalanced {{ }}"},
    {Level::Debug, "100% done %s %d %n"},
    {Level::Warning, ""},
    {Level::Error, "Gr\xC3\xBC\xC3\x9F" "e \\n not a newline"},
    {Level::Debug, std::string("nul\0inside", 10)},
};

TEST_F(LogTest, CaptureKeepsTextsAndLevelsExactly) {
  sy::log::Capture capture;
  for (const TextCase& c : kTexts) sy::log::write(c.level, c.text);

  // Fatal on a mismatch, because the loop below indexes lines() by the size of kTexts.
  ASSERT_EQ(capture.lines().size(), std::size(kTexts));
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(capture.lines()[i].level, kTexts[i].level);
    EXPECT_EQ(capture.lines()[i].text, kTexts[i].text);
    EXPECT_TRUE(capture.contains(kTexts[i].level, kTexts[i].text));
  }
}

TEST_F(LogTest, LevelFunctionsAndQueries) {
  sy::log::Capture capture;
  sy::log::debug("a {x}");
  sy::log::warning("b");
  sy::log::warning("c");
  sy::log::error("d%");

  EXPECT_EQ(capture.count(Level::Debug), 1u);
  EXPECT_EQ(capture.count(Level::Warning), 2u);
  EXPECT_EQ(capture.count(Level::Error), 1u);
  EXPECT_TRUE(capture.contains(Level::Debug, "a {x}"));
  EXPECT_FALSE(capture.contains(Level::Warning, "a {x}"));  // level must match too
  EXPECT_FALSE(capture.contains(Level::Debug, "a {x"));     // exact, not a prefix
  EXPECT_TRUE(capture.containsSubstring("{x"));
  EXPECT_FALSE(capture.containsSubstring("zzz"));

  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(capture.count(Level::Warning), 0u);
}

TEST_F(LogTest, CapturesSeeOnlyTheirLifetimeAndNest) {
  // Written before either capture exists, so neither may hold it: outer should end with two lines,
  // not three.
  sy::log::debug("before");
  sy::log::Capture outer;
  {
    sy::log::Capture inner;
    sy::log::debug("both");
    EXPECT_EQ(inner.lines().size(), 1u);
  }
  sy::log::debug("outer only");
  ASSERT_EQ(outer.lines().size(), 2u);
  EXPECT_EQ(outer.lines()[0].text, "both");
  EXPECT_EQ(outer.lines()[1].text, "outer only");
}

TEST_F(LogTest, LinesCarryTheProvidedFrame) {
  sy::log::Capture capture;
  sy::log::debug("no provider");
  // The provider is asked at each write, so the same function gives 12 for one line and 13 for the
  // next. Without a provider the frame is 0.
  sy::log::setFrameProvider(&currentFrame);
  gFrame = 12;
  sy::log::warning("at twelve");
  gFrame = 13;
  sy::log::error("at thirteen");
  sy::log::setFrameProvider(nullptr);
  sy::log::debug("provider removed");

  ASSERT_EQ(capture.lines().size(), 4u);
  EXPECT_EQ(capture.lines()[0].frame, 0);
  EXPECT_EQ(capture.lines()[1].frame, 12);
  EXPECT_EQ(capture.lines()[2].frame, 13);
  EXPECT_EQ(capture.lines()[3].frame, 0);
}

TEST_F(LogTest, FileHasFramePrefixAndExactTexts) {
  // The sub directory does not exist yet, so openFile has to create it.
  const fs::path file = dir_ / "sub" / "game.log";
  ASSERT_TRUE(sy::log::openFile(file.string()));
  sy::log::setFrameProvider(&currentFrame);
  gFrame = 12;
  sy::log::warning("text {0} 50%");
  // Going back from 12 to 7 shows that the prefix is the provider's number and not a count kept by
  // the logger.
  gFrame = 7;
  sy::log::debug("{}");
  sy::log::error("boom");
  sy::log::closeFile();
  sy::log::debug("after close");

  EXPECT_EQ(readFile(file),
            "[frame 12] warning: text {0} 50%\n"
            "[frame 7] debug: {}\n"
            "[frame 7] error: boom\n");
}

TEST_F(LogTest, FileIsAppendedAcrossOpens) {
  const fs::path file = dir_ / "game.log";
  ASSERT_TRUE(sy::log::openFile(file.string()));
  sy::log::error("first run");
  sy::log::closeFile();
  // Reopening must append; truncating would lose the first run's line.
  ASSERT_TRUE(sy::log::openFile(file.string()));
  sy::log::error("second run");
  sy::log::closeFile();

  EXPECT_EQ(readFile(file), "[frame 0] error: first run\n[frame 0] error: second run\n");
}

TEST_F(LogTest, EveryLineReachesTheFileBeforeClose) {
  const fs::path file = dir_ / "game.log";
  ASSERT_TRUE(sy::log::openFile(file.string()));
  sy::log::warning("kept if we crash now");
  // Read while the log is still open: the line must already have left the logger's buffers. The
  // second read asks the same of debug lines.
  EXPECT_EQ(readFile(file), "[frame 0] warning: kept if we crash now\n");
  sy::log::error("and this");
  sy::log::debug("and a debug line too");
  EXPECT_EQ(readFile(file),
            "[frame 0] warning: kept if we crash now\n[frame 0] error: and this\n[frame 0] debug: and a debug line too\n");
}

TEST_F(LogTest, WrittenCountsEveryLineByLevel) {
  // The counts run on across tests in one process, so only the differences from here mean
  // anything.
  const std::size_t before[3] = {sy::log::written(Level::Debug), sy::log::written(Level::Warning),
                                 sy::log::written(Level::Error)};
  // Equal lines must be counted one by one, with no merging of repeats.
  for (int i = 0; i < 1000; ++i) sy::log::error("again");
  sy::log::warning("w");
  sy::log::debug("d");
  sy::log::debug("d");
  EXPECT_EQ(sy::log::written(Level::Debug) - before[0], 2u);
  EXPECT_EQ(sy::log::written(Level::Warning) - before[1], 1u);
  EXPECT_EQ(sy::log::written(Level::Error) - before[2], 1000u);
}

TEST_F(LogTest, UnopenableFileReportsError) {
  const fs::path blocker = dir_ / "plain-file";
  // A regular file in the place of a parent directory makes the path below it impossible to open.
  std::ofstream(blocker) << "x";
  const std::string bad = (blocker / "game.log").string();

  sy::log::Capture capture;
  EXPECT_FALSE(sy::log::openFile(bad));
  EXPECT_EQ(capture.count(Level::Error), 1u);
  EXPECT_TRUE(capture.containsSubstring(bad));
  sy::log::warning("still logging");  // no file attached, must not crash
  EXPECT_TRUE(capture.contains(Level::Warning, "still logging"));
}

TEST_F(LogTest, ConsoleCanBeSilenced) {
  sy::log::setConsole(true);
  ::testing::internal::CaptureStderr();
  sy::log::warning("loud {}");
  sy::log::setConsole(false);
  sy::log::warning("quiet");
  // Ends the redirection that CaptureStderr began, so failure messages from the checks below go to
  // the real stderr again.
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_NE(err.find("[frame 0] warning: loud {}\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("quiet"), std::string::npos) << err;
}

TEST_F(LogTest, SilencedConsoleStillFeedsCapture) {
  sy::log::Capture capture;
  sy::log::error("quiet but recorded");
  EXPECT_TRUE(capture.contains(Level::Error, "quiet but recorded"));
}

TEST(LogLevelName, Words) {
  EXPECT_EQ(sy::log::levelName(Level::Debug), "debug");
  EXPECT_EQ(sy::log::levelName(Level::Warning), "warning");
  EXPECT_EQ(sy::log::levelName(Level::Error), "error");
}

}  // namespace
