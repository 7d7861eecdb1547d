// Start-up with the network unreachable: from an empty engine to the first
// frame of the main menu, through Boot (the configuration reader) and
// gameConfigs, on the shipped assets, headless. Goals: about 300 ms when
// the configuration URL is refused at once, 300 ms plus the 3 s connect
// time-out when nothing answers at all.
//
//   ./build/t/bench/startup_bench
//
// Three cases:
//  - Refused: the URL names a loopback port nobody listens on.
//  - Silent: a loopback listener whose accept queue is full, so the
//    connection attempt hangs as on a dead network until the time-out.
//  - Process: the real binary, from fork to its exit right after the first
//    menu frame (refused URL), so process start and shutdown count too.
// Frames run at the headless pace (1/60 s of game time each; while the
// download is in flight each waits up to that long for the network).

#include <arpa/inet.h>
#include <fcntl.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Services.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "remote/LoadXML.h"
#include "support/ClosedPort.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

int portOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

using testsupport::closedPort;

// A listener that never accepts, its queue filled by connections of our
// own: further connection attempts get no answer at all.
struct SilentListener {
  int listener = -1;
  std::vector<int> fillers;
  int port = 0;
  SilentListener() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 0);
    port = portOf(listener);
    for (int i = 0; i < 4; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in to = loopback(port);
      ::connect(c, reinterpret_cast<sockaddr*>(&to), sizeof to);
      fillers.push_back(c);
    }
  }
  ~SilentListener() {
    for (int c : fillers) ::close(c);
    ::close(listener);
  }
};

std::string assets() { return fs::path(__FILE__).parent_path().parent_path() / "assets"; }

// Frames from an empty engine to the menu's first frame; false when the
// menu did not come within `maxFrames`.
bool bootToMenu(const std::string& configUrl, long& frames, int maxFrames) {
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(assets());
  sy::Textures::clear();  // pictures load again, as in a fresh process
  app::installServices(false);
  sy::Http::install(1.0 / 60);
  LoadXML::resetPublished();
  LoadXML::configURL = configUrl;
  if (!e.loadSceneNow("Boot")) return false;
  for (frames = 0; frames < maxFrames; ++frames) {
    bool menuShown = e.sceneName() == "Menu";
    e.runFrame(1.0f / 60);
    if (menuShown) {
      ++frames;
      return true;
    }
  }
  return false;
}

void runBoot(benchmark::State& state, const std::string& url, int maxFrames) {
  sy::log::setConsole(false);
  fs::path data = fs::temp_directory_path() / ("sy_startup_bench_" + std::to_string(::getpid()));
  sy::Settings::open(data.string());
  long frames = 0;
  for (auto _ : state) {
    if (!bootToMenu(url, frames, maxFrames)) {
      state.SkipWithError("the menu did not come");
      break;
    }
  }
  state.counters["frames"] = static_cast<double>(frames);
  sy::Engine::get().reset();
  app::shutdownServices();
  sy::Settings::close();
  fs::remove_all(data);
}

void BM_StartupRefused(benchmark::State& state) {
  runBoot(state, "http://127.0.0.1:" + std::to_string(closedPort()) + "/gameconfigs.xml", 600);
}

void BM_StartupSilent(benchmark::State& state) {
  SilentListener silent;
  runBoot(state, "http://127.0.0.1:" + std::to_string(silent.port) + "/gameconfigs.xml", 1200);
}

void BM_StartupProcessRefused(benchmark::State& state) {
  fs::path data = fs::temp_directory_path() / ("sy_startup_bench_p" + std::to_string(::getpid()));
  std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/gameconfigs.xml";
  std::string assetEnv = "STUNTYARD_ASSETS=" + assets();
  std::vector<std::string> args = {STUNTYARD_BINARY, "--headless", "--quiet", "--frames", "4", "--data-dir",
                                   data.string(), "--set", "LoadXML.configURL=" + url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(assetEnv.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawn(&pid, STUNTYARD_BINARY, &fa, nullptr, argv.data(), env.data()) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  fs::remove_all(data);
}

}  // namespace

BENCHMARK(BM_StartupRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_StartupSilent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_StartupProcessRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_MAIN();
