// A scene change from the main menu to a truck course and back, headless:
// from the request to the end of the new scene's first frame (its creation
// and first-frame hooks have run), in milliseconds. Goal: under 50 ms for a
// course on the development machine. Also the menu's steady frame.
//
//   cmake --build build/t --target scene_change_bench && ./build/t/bench/scene_change_bench

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/Engine.h"
#include "support/CourseFrames.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times one change: the request (between frames it loads at once, as it
// would at the end of the frame a button asked in) and the new scene's first
// frame. Headless: no textures are uploaded.
double changeMs(sy::Engine& e, const std::string& to) {
  const auto t0 = Clock::now();
  e.loadScene(to);
  e.runFrame(courseframes::kFrame);
  const auto t1 = Clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void BM_SceneChange(benchmark::State& state, const char* from, const char* to) {
  if (!courseframes::start(STUNTYARD_ASSET_DIR, from)) {
    state.SkipWithError("the first scene did not load");
    return;
  }
  sy::Engine& e = sy::Engine::get();
  double worst = 0, total = 0;
  long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (e.sceneName() != from) e.loadSceneNow(from);
    for (int i = 0; i < 3; ++i) e.runFrame(courseframes::kFrame);
    state.ResumeTiming();
    const double ms = changeMs(e, to);
    worst = std::max(worst, ms);
    total += ms;
    ++n;
  }
  state.counters["mean_ms"] = n ? total / static_cast<double>(n) : 0.0;
  state.counters["worst_ms"] = worst;
  courseframes::stop();
}

void BM_MenuFrame(benchmark::State& state) {
  if (!courseframes::start(STUNTYARD_ASSET_DIR, "Menu")) {
    state.SkipWithError("Menu did not load");
    return;
  }
  sy::Engine& e = sy::Engine::get();
  for (int i = 0; i < 240; ++i) e.runFrame(courseframes::kFrame);
  for (auto _ : state) e.runFrame(courseframes::kFrame);
  courseframes::stop();
}

}  // namespace

BENCHMARK_CAPTURE(BM_SceneChange, MenuToCourse, "Menu", "VelkLevel-1")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_SceneChange, CourseToMenu, "VelkLevel-1", "Menu")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_SceneChange, MenuToGarage, "Menu", "vehicleselection")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
