// One frame of the first truck course, headless, with the truck driving:
// the cost of a frame (physics steps, the truck, the camera, HUD and GUI
// passes) and how many times faster than real time the game runs.
//
// Report the median of the repetitions; "realtime" is game seconds per real
// second (1/60 s of game time per frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "cameras/camer.h"
#include "vehicles/JControlledCar.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough to cover the course's jumps without reaching the finish.
constexpr int kFramesPerRun = 1500;

void startRun() {
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(STUNTYARD_ASSET_DIR);
  sy::Input::reset();
  sy::Screen::setSize(1280, 720);
  sy::Physics::install();
  sy::Tween::clear();
  sy::Tween::install();
  sy::Gui::install(false);
  // Every run from the start line, as on a fresh start of the game.
  camer::savePoint1 = camer::savePoint2 = false;
  camer::camDelay = 2;
  if (!e.loadSceneNow("VelkLevel-1")) std::abort();
  sy::InputEvent up;
  up.type = sy::InputEvent::Type::KeyDown;
  up.name = "up";
  sy::Input::queue(up);
  for (int i = 0; i < 2; ++i) e.runFrame(kFrame);
}

void BM_CourseFrame(benchmark::State& state) {
  sy::log::setConsole(false);
  sy::Settings::open((std::filesystem::temp_directory_path() / "sy_course_bench").string());
  startRun();
  int frame = 0;
  float farthest = 0;
  for (auto _ : state) {
    if (++frame == kFramesPerRun) {
      if (auto* car = sy::Engine::get().findComponent<JControlledCar>())
        farthest = std::max(farthest, car->transform().position().z);
      state.PauseTiming();
      startRun();
      frame = 0;
      state.ResumeTiming();
    }
    sy::Engine::get().runFrame(kFrame);
  }
  // How far the truck got along the course in a run: it really drives.
  state.counters["metres"] = farthest;
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  sy::Engine::get().reset();
  sy::Settings::close();
}

}  // namespace

BENCHMARK(BM_CourseFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
