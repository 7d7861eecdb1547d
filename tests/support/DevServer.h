#pragma once
// Starts tools/devserver.py on 127.0.0.1 for a test and stops it by its pid.
// The server also stops on its own after `lifetime` seconds and when the
// test process goes (it watches the pipe on its standard input), so a test
// that crashes leaves nothing running.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class DevServer {
 public:
  // `args`: extra switches ("--https", "--delay 2" as two items, ...).
  explicit DevServer(std::vector<std::string> args = {}, double lifetimeSeconds = 300) {
    std::string root = std::string(STUNTYARD_FIXTURE_DIR) + "/remote";
    std::vector<std::string> argv = {"python3", std::string(STUNTYARD_SOURCE_DIR) + "/tools/devserver.py",
                                     "--root", root, "--watch-stdin", "--lifetime",
                                     std::to_string(lifetimeSeconds)};
    argv.insert(argv.end(), args.begin(), args.end());
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", &fa, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (pid_ > 0) readBanner();
  }
  ~DevServer() { stop(); }
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  // The server's certificate (HTTPS mode).
  const std::string& certificate() const { return cert_; }
  std::string url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
    stdin_ = stdout_ = -1;
    port_ = 0;
  }

 private:
  // "cert FILE" (HTTPS) and then "port N", within ten seconds.
  void readBanner() {
    std::string text;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{stdout_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      ssize_t n = ::read(stdout_, buf, sizeof buf);
      if (n <= 0) return;
      text.append(buf, static_cast<size_t>(n));
      size_t at = text.find("port ");
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
        port_ = std::stoi(text.substr(at + 5));
        size_t c = text.find("cert ");
        if (c != std::string::npos) {
          cert_ = text.substr(c + 5, text.find('\n', c) - c - 5);
          https_ = true;
        }
        return;
      }
    }
  }

  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1;
  int port_ = 0;
  bool https_ = false;
  std::string cert_;
};

}  // namespace testsupport
