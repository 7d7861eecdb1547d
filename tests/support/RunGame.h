#pragma once
// Running the real `stuntyard` binary from a test, as a player's machine
// would: one shell command, its output and exit code, and the JSON it dumped.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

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
// A file's bytes, as they are ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline nlohmann::json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(in, nullptr, false);
}

// A headless run of the game binary: exit code, output, the dump and the
// log's lines with their frames.
struct GameRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  std::vector<std::pair<long, std::string>> log;

  // Frames of the log lines that start with `prefix`.
  std::vector<long> frames(const std::string& prefix) const {
    std::vector<long> v;
    for (const auto& [f, t] : log)
      if (t.rfind(prefix, 0) == 0) v.push_back(f);
    return v;
  }
  nlohmann::json field(const std::string& name) const { return dump["fields"].value(name, nlohmann::json()); }
  // The dumped object tagged "Player" (the vehicle), or null.
  const nlohmann::json* player() const {
    for (const auto& o : dump["objects"])
      if (o["tag"] == "Player") return &o;
    return nullptr;
  }
};

// Runs the shipped game headless on `scene` (the start-up scene when empty)
// with the script file `input`, a store in `dir`/data, the dump and log in `dir`.
inline GameRun runScripted(const std::filesystem::path& dir, const std::string& scene, const std::string& input,
                           const std::string& extra = "") {
  const std::filesystem::path dump = dir / "dump.json", log = dir / "run.log";
  std::filesystem::remove(dump);
  std::filesystem::remove(log);  // the game appends to its log
  Process p = runCommand(gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") + " --headless --quiet" +
                         (scene.empty() ? std::string() : " --scene " + scene) + " --data-dir '" +
                         (dir / "data").string() + "' --input '" + input + "' --dump '" + dump.string() +
                         "' --log '" + log.string() + "' " + extra);
  GameRun r;
  r.code = p.code;
  r.out = p.out;
  r.dump = readJson(dump.string());
  std::ifstream l(log);
  static const std::regex line(R"(\[frame (\d+)\] \w+: (.*))");
  std::string s;
  std::smatch m;
  while (std::getline(l, s))
    if (std::regex_match(s, m, line)) r.log.emplace_back(std::stol(m[1]), m[2]);
  return r;
}

}  // namespace testsupport
