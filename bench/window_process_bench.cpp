// The real game as a player starts it, windowed under SDL's offscreen driver
// on whatever GL is there (Mesa's llvmpipe on a machine without a GPU):
//
//   ./build/t/bench/window_process_bench
//
// First frame: from spawning the process to its log line "window: first
// frame presented" (the first frame swapped to the window), so the dynamic
// loader, GL context, shader set-up, scene load and the frame all count.
// Goal 300 ms. "Start" is the game's own first scene (Boot, on to the menu),
// "Course" goes straight to VelkLevel-10. "NoShaderCache" runs with Mesa's
// disk cache of compiled shaders off, as on the very first start after an
// install or a driver update.
//
// Peak memory: the child's peak resident set (ru_maxrss: everything the
// process and the GL driver map and touch), over the benchmark drive of
// VelkLevel-10 at 1280 x 720, and over the start and menus. Goal 150 MB;
// reported in both units, MB (10^6 bytes) and MiB (2^20).
//
// The configuration download is pointed at a closed loopback port, so
// nothing waits for a network.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include "support/ClosedPort.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string assets() { return fs::path(__FILE__).parent_path().parent_path() / "assets"; }

using testsupport::closedPort;

struct Run {
  bool ok = false;
  double firstFrameMs = -1;  // -1: the line never came
  double peakMiB = 0;
  double cpuMs = 0;
};

// Starts the game with `extra` arguments and environment, reads its console
// for the first-frame line, waits for its exit.
Run runGame(const std::vector<std::string>& extra, const std::vector<std::string>& extraEnv) {
  Run r;
  fs::path data = fs::temp_directory_path() / ("sy_window_bench_" + std::to_string(::getpid()));
  fs::remove_all(data);
  std::vector<std::string> args = {STUNTYARD_BINARY, "--verbose", "--data-dir", data.string(), "--set",
                                   "LoadXML.configURL=http://127.0.0.1:" + std::to_string(closedPort()) + "/c.xml"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<std::string> envs = {"STUNTYARD_ASSETS=" + assets()};
  if (!std::getenv("SDL_VIDEODRIVER")) envs.push_back("SDL_VIDEODRIVER=offscreen");
  envs.insert(envs.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, env;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (auto& e : envs) env.push_back(e.data());
  env.push_back(nullptr);

  int pipeFd[2];
  if (::pipe2(pipeFd, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 2);
  const auto start = Clock::now();
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, STUNTYARD_BINARY, &fa, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(pipeFd[1]);
  if (spawned != 0) {
    ::close(pipeFd[0]);
    return r;
  }
  std::string seen;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(pipeFd[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (r.firstFrameMs < 0 && seen.find("first frame presented") != std::string::npos)
      r.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (seen.size() > (1u << 16)) seen.erase(0, seen.size() - 256);  // keep the tail for a split line
  }
  ::close(pipeFd[0]);
  int status = 0;
  rusage use{};
  ::wait4(pid, &status, 0, &use);
  fs::remove_all(data);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.peakMiB = static_cast<double>(use.ru_maxrss) / 1024.0;  // ru_maxrss counts KiB
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  r.cpuMs = ms(use.ru_utime) + ms(use.ru_stime);
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void firstFrame(benchmark::State& state, std::vector<std::string> args, const std::vector<std::string>& env) {
  args.insert(args.end(), {"--frames", "2"});
  std::vector<double> times, peaks;
  for (auto _ : state) {
    Run r = runGame(args, env);
    if (!r.ok || r.firstFrameMs < 0) {
      state.SkipWithError("the game did not present a frame (no window here?)");
      return;
    }
    state.SetIterationTime(r.firstFrameMs / 1e3);
    times.push_back(r.firstFrameMs);
    peaks.push_back(r.peakMiB);
  }
  state.counters["first_frame_ms_median"] = median(times);
  state.counters["first_frame_ms_best"] = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
  state.counters["peak_MiB"] = median(peaks);
}

void peakMemory(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> peaks;
  double cpu = 0;
  for (auto _ : state) {
    Run r = runGame(args, {});
    if (!r.ok) {
      state.SkipWithError("the game failed (no window here?)");
      return;
    }
    peaks.push_back(r.peakMiB);
    cpu = r.cpuMs;
  }
  const double mid = median(peaks), most = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
  constexpr double kMBPerMiB = 1048576.0 / 1e6;
  state.counters["peak_MiB_median"] = mid;
  state.counters["peak_MiB_max"] = most;
  state.counters["peak_MB_median"] = mid * kMBPerMiB;
  state.counters["peak_MB_max"] = most * kMBPerMiB;
  state.counters["cpu_ms"] = cpu;
}

void BM_FirstFrameStart(benchmark::State& s) { firstFrame(s, {}, {}); }
void BM_FirstFrameCourse(benchmark::State& s) { firstFrame(s, {"--scene", "VelkLevel-10"}, {}); }
void BM_FirstFrameStartNoShaderCache(benchmark::State& s) { firstFrame(s, {}, {"MESA_SHADER_CACHE_DISABLE=true"}); }
void BM_FirstFrameCourseNoShaderCache(benchmark::State& s) {
  firstFrame(s, {"--scene", "VelkLevel-10"}, {"MESA_SHADER_CACHE_DISABLE=true"});
}
// 1500 frames of the benchmark drive: past the intro, over the first jumps.
void BM_PeakMemoryCourse720p(benchmark::State& s) {
  peakMemory(s, {"--benchmark", "--frames", "1500", "--size", "1280x720"});
}
void BM_PeakMemoryStartAndMenus720p(benchmark::State& s) { peakMemory(s, {"--frames", "300", "--size", "1280x720"}); }

BENCHMARK(BM_FirstFrameStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_FirstFrameCourse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_FirstFrameStartNoShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrameCourseNoShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeakMemoryCourse720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PeakMemoryStartAndMenus720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
