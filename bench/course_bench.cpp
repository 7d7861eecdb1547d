// One frame of a truck course, headless, with the truck driving its scripted
// clean run: the cost of a frame (physics steps, the truck, the pieces, the
// camera, HUD and GUI passes), how many times faster than real time the game
// runs, and the heap allocations of the game's C++ code per frame.
//
// The first course is the yardstick; the last one is the heaviest (every
// piece of the tour). Compare the medians: a frame of "VelkLevel-10" should
// cost at most twice one of "VelkLevel-1" and allocate no more per frame.
// "realtime" is game seconds per real second (1/60 s of game time per frame).
// BM_CareerFrame runs a side-on career course the same way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cameras/camer.h"
#include "course/pendulumTrigger.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/ScriptedInput.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "vehicles/JControlledCar.h"
#include "vehicles/Motorcycle_Controller.h"

namespace {

// operator new on this thread while counting (the GL driver and other
// threads are not the game's code).
thread_local bool tCounting = false;
long gAllocations = 0;

}  // namespace

// Our own pair throughout: g++ cannot see that these frees match these news.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (tCounting) ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Driving frames of a run: the first course's finish is about 2100 frames in.
constexpr int kFramesPerRun = 1900;

sy::ScriptedInput gScript;

void startRun(const std::string& course, const std::string& script) {
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(STUNTYARD_ASSET_DIR);
  sy::Input::reset();
  sy::Screen::setSize(1280, 720);
  sy::Physics::install();
  sy::Tween::clear();
  sy::Tween::install();
  sy::Gui::install(false);
  sy::Random::seed(1);
  // Every run from the start line, as on a fresh start of the game.
  camer::savePoint1 = camer::savePoint2 = false;
  camer::camDelay = 2;
  pendulumTrigger::canMovePend = false;
  std::string err;
  gScript = sy::ScriptedInput();
  if (!gScript.load(std::string(STUNTYARD_ASSET_DIR) + "/../tests/scripts/" + script, err)) std::abort();
  sy::Input::addSource(&gScript);
  if (!e.loadSceneNow(course)) std::abort();
  // Past the intro skip and the first seconds of setting off.
  for (int i = 0; i < 60; ++i) e.runFrame(kFrame);
}

void BM_CourseFrame(benchmark::State& state, const std::string& course, const std::string& script) {
  sy::log::setConsole(false);
  sy::Settings::open((std::filesystem::temp_directory_path() / "sy_course_bench").string());
  startRun(course, script);
  int frame = 0;
  float farthest = 0;
  long frames = 0;
  gAllocations = 0;
  // Allocations of each frame: events (a piece set off, a tween, a routine)
  // allocate once; a steady frame is the usual one, the median.
  std::vector<long> perFrame;
  perFrame.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    if (++frame == kFramesPerRun) {
      if (auto* car = sy::Engine::get().findComponent<JControlledCar>())
        farthest = std::max(farthest, car->transform().position().z);
      state.PauseTiming();
      startRun(course, script);
      frame = 0;
      state.ResumeTiming();
    }
    const long before = gAllocations;
    tCounting = true;
    sy::Engine::get().runFrame(kFrame);
    tCounting = false;
    perFrame.push_back(gAllocations - before);
    ++frames;
  }
  // How far the truck got along the course in a run: it really drives.
  state.counters["metres"] = farthest;
  state.counters["allocs/frame"] = static_cast<double>(gAllocations) / static_cast<double>(frames);
  std::nth_element(perFrame.begin(), perFrame.begin() + static_cast<long>(perFrame.size() / 2), perFrame.end());
  state.counters["steady allocs"] = perFrame.empty() ? 0.0 : static_cast<double>(perFrame[perFrame.size() / 2]);
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  sy::Engine::get().reset();
  sy::Settings::close();
}

// A career course, side-on: the stunt truck driving its scripted clean run,
// with its three wheel bodies, the rider's five jointed parts, the probes
// and the level camera. Compare with the truck course's median and allocs/frame.
void BM_CareerFrame(benchmark::State& state) {
  sy::log::setConsole(false);
  sy::Settings::open((std::filesystem::temp_directory_path() / "sy_course_bench").string());
  startRun("Level8", "career8_finish.txt");
  int frame = 0;
  long frames = 0;
  float farthest = 0;
  gAllocations = 0;
  for (auto _ : state) {
    if (++frame == kFramesPerRun) {
      if (Motorcycle_Controller* bike = Motorcycle_Controller::mee.get())
        farthest = std::max(farthest, bike->transform().position().x);
      state.PauseTiming();
      startRun("Level8", "career8_finish.txt");
      frame = 0;
      state.ResumeTiming();
    }
    tCounting = true;
    sy::Engine::get().runFrame(kFrame);
    tCounting = false;
    ++frames;
  }
  state.counters["metres"] = farthest;
  state.counters["allocs/frame"] = static_cast<double>(gAllocations) / static_cast<double>(frames);
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  sy::Engine::get().reset();
  sy::Settings::close();
}

}  // namespace

BENCHMARK_CAPTURE(BM_CourseFrame, VelkLevel1, std::string("VelkLevel-1"), std::string("velk1_finish.txt"))
    ->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CourseFrame, VelkLevel10, std::string("VelkLevel-10"), std::string("velk10_clean.txt"))
    ->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_CareerFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
