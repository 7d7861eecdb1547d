// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// One frame of a scene of N objects, each with a trivial every-frame
// component: cost per object per frame, and heap allocations per frame in
// steady state (counted by replacing the global allocation functions).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "platform/TypeInfo.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
  long before = gAllocations.load();
  for (auto _ : state) {
    e.runFrame(1.0f / 60.0f);
    ++frames;
  }
  long allocs = gAllocations.load() - before;
  state.counters["time_per_object_frame"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  e.reset();
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
