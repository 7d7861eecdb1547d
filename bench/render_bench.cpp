// Windowed frame time of the showcase scene at 1280 x 720: the whole loop of
// a windowed run (events, game frame with the 3D pass and screen layer, GUI,
// present), waiting each frame until the GL has really drawn it. Run it under
// Mesa's software renderer without a display:
//
//   SDL_VIDEODRIVER=offscreen build/dev/bench/render_bench
//
// Reported: the median frame time (ms), the frames per second it allows,
// the mean of the slowest 1 % of frames ("low1_ms") and the share of the
// window the world was drawn at ("scale", the last frame's). The goal is
// 60 fps with 1 % lows of 50 fps even on the software renderer. "Auto" runs
// with the scale the game uses (it follows the frame time on a software
// GL); the others hold a fixed scale. For the real heaviest course use the
// game's own `stuntyard --benchmark`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Window.h"

namespace {

void frameLoop(benchmark::State& state, int width, int height, int shadowMap, float scale = 1.0f) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  sy::log::setConsole(false);
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(STUNTYARD_ASSET_DIR);
  sy::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.vsync = false;
  std::string err;
  if (!sy::Window::open(o, &err)) {
    state.SkipWithError(("no GL window: " + err).c_str());
    return;
  }
  sy::Render::setShadowMapSize(shadowMap);
  sy::Render::setRenderScale(scale);
  if (!e.loadSceneNow("ShowcaseTest")) {
    state.SkipWithError("ShowcaseTest did not load");
    sy::Window::close();
    return;
  }
  auto one = [&] {
    sy::Window::pumpEvents();
    e.runFrame(1.0f / 60.0f);
    sy::Window::present();
    sy::Window::waitForGpu();
  };
  for (int i = 0; i < 10; ++i) one();  // shaders, uploads, glyphs

  std::vector<double> times;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    one();
    double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    times.push_back(dt);
  }
  std::sort(times.begin(), times.end());
  double median = times.empty() ? 0 : times[times.size() / 2];
  size_t slow = std::max<size_t>(1, times.size() / 100);
  double low = 0;
  for (size_t i = 0; i < slow && i < times.size(); ++i) low += times[times.size() - 1 - i];
  state.counters["median_ms"] = median * 1e3;
  state.counters["low1_ms"] = low / static_cast<double>(slow) * 1e3;
  state.counters["scale"] = static_cast<double>(sy::Render::lastStats().worldWidth) / width;
  state.counters["fps"] = median > 0 ? 1.0 / median : 0;
  state.counters["meshes"] = sy::Render::lastStats().meshesDrawn;
  state.SetLabel(sy::Window::glDescription());
  e.reset();
  sy::Window::close();
  sy::Render::setShadowMapSize(-1);
  sy::Render::setRenderScale(1);
}

void BM_ShowcaseFrame720p(benchmark::State& state) { frameLoop(state, 1280, 720, -1); }
void BM_ShowcaseFrame720pShadowMap2048(benchmark::State& state) { frameLoop(state, 1280, 720, 2048); }
void BM_ShowcaseFrame720pNoShadows(benchmark::State& state) { frameLoop(state, 1280, 720, 0); }
void BM_ShowcaseFrame1080p(benchmark::State& state) { frameLoop(state, 1920, 1080, -1); }
void BM_ShowcaseFrame720pScale075(benchmark::State& state) { frameLoop(state, 1280, 720, -1, 0.75f); }
void BM_ShowcaseFrame720pAuto(benchmark::State& state) {
  frameLoop(state, 1280, 720, -1, sy::Render::kAutomaticScale);
}
void BM_ShowcaseFrame1080pAuto(benchmark::State& state) {
  frameLoop(state, 1920, 1080, -1, sy::Render::kAutomaticScale);
}

BENCHMARK(BM_ShowcaseFrame720p)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame720pShadowMap2048)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame720pNoShadows)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame1080p)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame720pScale075)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame720pAuto)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseFrame1080pAuto)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
