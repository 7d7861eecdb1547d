// A run killed with SIGKILL keeps every log line it wrote: the file is
// flushed line by line, so it holds whole lines, in order, and nothing of
// what was logged before the kill is missing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(KilledRun, LogFileKeepsEveryLineUpToTheKill) {
  fs::path dir = fs::temp_directory_path() / ("sy_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  // What the first frames log, from a run that ends normally.
  const fs::path whole = dir / "whole.log";
  testsupport::Process r = testsupport::runCommand(
      testsupport::gameCommand(STUNTYARD_SOURCE_DIR "/assets") + " --headless --quiet --scene VelkLevel-1 --frames 30" +
      " --data-dir '" + data + "' --log '" + whole.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string expected = readAll(whole);
  ASSERT_FALSE(expected.empty());
  fs::remove_all(data);

  // The same start, on a run far too long to end by itself; killed once the
  // first frames' lines could have been written.
  const fs::path killed = dir / "killed.log";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("STUNTYARD_ASSETS", STUNTYARD_SOURCE_DIR "/assets", 1);
    ::execl(STUNTYARD_BINARY, STUNTYARD_BINARY, "--headless", "--quiet", "--scene", "VelkLevel-1", "--frames",
            "100000000", "--data-dir", data.c_str(), "--log", killed.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Waits on the file's contents, not on time: the test holds on a slow machine.
  for (int i = 0; i < 500 && readAll(killed).size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  const std::string got = readAll(killed);
  ASSERT_GE(got.size(), expected.size()) << "lines written before the kill are missing:\n" << got;
  EXPECT_EQ(got.substr(0, expected.size()), expected);
  EXPECT_EQ(got.back(), '\n') << "the file ends inside a line";
  fs::remove_all(dir);
}

}  // namespace
