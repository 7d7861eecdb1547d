// One frame of a scene of N objects, each with a trivial every-frame
// component: cost per object per frame. Then real frames of the first truck
// course with the truck driving, headless: the game's whole frame. Both report
// heap allocations per steady frame (the global allocation functions are
// replaced to count them); the goal is 0.

#define STUNTYARD_COUNT_ALLOCATIONS
#include "support/AllocCounter.h"

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/TypeInfo.h"
#include "platform/Window.h"
#include "support/CourseFrames.h"

namespace {

class Spinner : public sy::Component {
  SY_COMPONENT(Spinner)
 public:
  float angle = 0;
  void update() override { angle += sy::Time::deltaTime() * 90.0f; }
};

}  // namespace

SY_REGISTER(Spinner) { t.field("angle", &Spinner::angle); }

namespace {

void BM_Frame(benchmark::State& state) {
  sy::Engine& e = sy::Engine::get();
  e.reset();
  const long n = state.range(0);
  for (long i = 0; i < n; ++i) e.createObject("o" + std::to_string(i))->addComponent<Spinner>();
  for (int i = 0; i < 3; ++i) e.runFrame(1.0f / 60.0f);  // first frames run start()

  long frames = 0;
  long before = alloccount::now();
  for (auto _ : state) {
    e.runFrame(1.0f / 60.0f);
    ++frames;
  }
  long allocs = alloccount::now() - before;
  state.counters["time_per_object_frame"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  e.reset();
}


// Real frames: the truck course driven, so physics contacts, wheels, the
// cameras, HUD, GUI pass, tweens and input all run as in play.
void BM_CourseFrameHeadless(benchmark::State& state) {
  if (!courseframes::start(STUNTYARD_ASSET_DIR)) {
    state.SkipWithError("VelkLevel-1 did not load");
    return;
  }
  sy::Engine& e = sy::Engine::get();
  for (int i = 0; i < 200; ++i) e.runFrame(courseframes::kFrame);
  long frames = 0;
  long before = alloccount::now();
  for (auto _ : state) {
    e.runFrame(courseframes::kFrame);
    // A run of the course takes about 40 s; restart before the finish so
    // every counted frame is a driving one.
    if (++frames % 1200 == 0) {
      state.PauseTiming();
      long paused = alloccount::now();
      courseframes::start(STUNTYARD_ASSET_DIR);
      for (int i = 0; i < 200; ++i) e.runFrame(courseframes::kFrame);
      before += alloccount::now() - paused;
      state.ResumeTiming();
    }
  }
  long allocs = alloccount::now() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  courseframes::stop();
}

// The same frames in a window (SDL's offscreen driver unless a display is
// named): drawing, screen texts and images and the GUI's renderer too. Counts
// only C++ allocations, so the GL driver's own mallocs stay out of it.
void BM_CourseFrameWindowed(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  sy::WindowOptions wo;
  wo.hidden = true;
  wo.vsync = false;
  std::string err;
  if (!sy::Window::open(wo, &err)) {
    state.SkipWithError(("no window: " + err).c_str());
    return;
  }
  if (!courseframes::start(STUNTYARD_ASSET_DIR, "VelkLevel-1", true)) {
    state.SkipWithError("VelkLevel-1 did not load");
    sy::Window::close();
    return;
  }
  sy::Engine& e = sy::Engine::get();
  auto frame = [&] {
    sy::Window::pumpEvents();
    e.runFrame(courseframes::kFrame);
    sy::Window::present();
  };
  long warm = alloccount::now();
  for (int i = 0; i < 200; ++i) frame();
  state.counters["allocs_warmup"] = static_cast<double>(alloccount::now() - warm);
  long frames = 0;
  long before = alloccount::now();
  for (auto _ : state) {
    frame();
    ++frames;
  }
  long allocs = alloccount::now() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  courseframes::stop();
  sy::Window::close();
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CourseFrameHeadless)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_CourseFrameWindowed)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_MAIN();
