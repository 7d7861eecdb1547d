#pragma once
// Running the real `stuntyard` binary from a test, as a player's machine
// would: one shell command, its output and exit code, and the JSON it dumped.

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace testsupport {

struct Process {
  int code = -1;    // exit code; -1 when it did not exit normally
  std::string out;  // standard output and error together
};

// Runs `command` through the shell with 2>&1 appended.
inline Process runCommand(const std::string& command) {
  Process r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The start of a command line running the game on the given asset folder.
inline std::string gameCommand(const std::string& assetDir) {
  return "STUNTYARD_ASSETS='" + assetDir + "' '" + STUNTYARD_BINARY + "'";
}

// A JSON file, or a discarded value when it is missing or malformed.
inline nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace testsupport
