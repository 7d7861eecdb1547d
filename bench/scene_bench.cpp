// Scene loading against a plain parse of the scene's file: the heaviest
// truck course loaded headless (built off to the side, then swapped in,
// creation hooks run, the truck spawned) beside nlohmann-json parsing the same
// text, and a scene of 500 instances of one course piece. Goals: a load within
// 1.5 times the plain parse; 500 instances within 10 ms.
//
// A load reads more than its own file (every piece template and the truck's):
// BM_PlainParseAllFiles parses all of them. BM_SceneLoad is a load again of
// the same course (a retry), with the parsed files kept; BM_SceneLoadCold
// starts each load with nothing parsed. The two ratios are also measured
// side by side, a parse and a load in turn in every iteration, so both see
// the same machine: BM_RetryVersusItsFile and BM_ColdVersusAllFiles report
// the medians and their ratio. BM_RetryVersusItsFileFlushed does the same with
// the caches flushed before the parse and before the load (64 MiB written),
// as on a busy host where neighbours evict both: the load walks far more
// memory than the parse, so it is the figure that shows cache sensitivity.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Value.h"

namespace {

namespace fs = std::filesystem;

const char* kScene = "VelkLevel-10";

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void BM_PlainParse(benchmark::State& state) {
  std::string text = readText(fs::path(STUNTYARD_ASSET_DIR) / "scenes" / (std::string(kScene) + ".json"));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text, nullptr, true, true));
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The engine as the game has it, headless, on `root`.
sy::Engine& freshEngine(const std::string& root = STUNTYARD_ASSET_DIR) {
  sy::log::setConsole(false);
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(root);
  sy::Physics::install();
  return e;
}

void BM_PlainParseAllFiles(benchmark::State& state) {
  sy::Engine& e = freshEngine();
  e.loadSceneNow(kScene);
  std::vector<std::string> texts;
  size_t bytes = 0;
  for (const auto& p : e.jsonFiles().paths()) {
    texts.push_back(readText(p));
    bytes += texts.back().size();
  }
  e.reset();
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(t, nullptr, true, true));
  state.counters["files"] = static_cast<double>(texts.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ValueParse(benchmark::State& state) {
  std::string text = readText(fs::path(STUNTYARD_ASSET_DIR) / "scenes" / (std::string(kScene) + ".json"));
  for (auto _ : state) benchmark::DoNotOptimize(sy::Value::parseJson(text));
}

void BM_SceneLoad(benchmark::State& state) {
  sy::Engine& e = freshEngine();
  long objects = 0, stats = 0;
  for (auto _ : state) {
    long before = e.jsonFiles().statCalls();
    if (!e.loadSceneNow(kScene)) {
      state.SkipWithError("the course did not load");
      break;
    }
    state.PauseTiming();
    stats = e.jsonFiles().statCalls() - before;
    objects = 0;
    e.forEachObject([&](sy::GameObject&) { ++objects; });
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["stat_calls"] = static_cast<double>(stats);
  e.reset();
}

void BM_SceneLoadCold(benchmark::State& state) {
  sy::Engine& e = freshEngine();
  long parses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.jsonFiles().clear();
    long before = e.jsonFiles().parses();
    state.ResumeTiming();
    if (!e.loadSceneNow(kScene)) {
      state.SkipWithError("the course did not load");
      break;
    }
    parses = e.jsonFiles().parses() - before;
  }
  state.counters["files"] = static_cast<double>(parses);
  e.reset();
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Writes more memory than any cache holds, so what follows starts cold.
void flushCaches() {
  static std::vector<char> junk(64u << 20);
  static char round = 0;
  ++round;
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = round;
  benchmark::DoNotOptimize(junk.data());
  benchmark::ClobberMemory();
}

// Each iteration parses `texts` with nlohmann-json, then loads the course
// (`cold`: with nothing parsed; `flushed`: each of the two after a cache
// flush); the medians of both and their ratio.
void loadVersusParse(benchmark::State& state, const std::vector<std::string>& texts, bool cold, bool flushed = false) {
  sy::Engine& e = freshEngine();
  if (!e.loadSceneNow(kScene)) {
    state.SkipWithError("the course did not load");
    return;
  }
  std::vector<double> parse, load;
  for (auto _ : state) {
    if (flushed) flushCaches();
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& t : texts) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(t, nullptr, true, true));
    parse.push_back(msSince(t0));
    if (cold) e.jsonFiles().clear();
    if (flushed) flushCaches();
    t0 = std::chrono::steady_clock::now();
    bool ok = e.loadSceneNow(kScene);
    load.push_back(msSince(t0));
    if (!ok) {
      state.SkipWithError("the course did not load");
      break;
    }
    state.SetIterationTime((parse.back() + load.back()) / 1000.0);
  }
  double p = median(parse), l = median(load);
  state.counters["parse_ms"] = p;
  state.counters["load_ms"] = l;
  state.counters["ratio"] = p > 0 ? l / p : 0;
  state.counters["files"] = static_cast<double>(texts.size());
  e.reset();
}

void BM_RetryVersusItsFile(benchmark::State& state) {
  loadVersusParse(state, {readText(fs::path(STUNTYARD_ASSET_DIR) / "scenes" / (std::string(kScene) + ".json"))},
                  false);
}

void BM_RetryVersusItsFileFlushed(benchmark::State& state) {
  loadVersusParse(state, {readText(fs::path(STUNTYARD_ASSET_DIR) / "scenes" / (std::string(kScene) + ".json"))},
                  false, true);
}

void BM_ColdVersusAllFiles(benchmark::State& state) {
  sy::Engine& e = freshEngine();
  e.loadSceneNow(kScene);
  std::vector<std::string> texts;
  for (const auto& p : e.jsonFiles().paths()) texts.push_back(readText(p));
  loadVersusParse(state, texts, true);
}

// A scratch asset folder: the shipped templates, and a scene of 500 pieces.
void BM_FiveHundredInstances(benchmark::State& state) {
  fs::path root = fs::temp_directory_path() / ("sy_scene_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "templates", root / "templates");
  fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "art", root / "art");
  {
    std::ofstream out(root / "scenes" / "Many.json");
    out << "{ \"objects\": [\n";
    for (int i = 0; i < 500; ++i)
      out << (i ? ",\n" : "") << "  { \"name\": \"Piece" << i << "\", \"template\": \"pieces/Road10\", \"position\": ["
          << (i % 25) * 12 << ", 0, " << (i / 25) * 12 << "] }";
    out << "\n] }\n";
  }
  sy::Engine& e = freshEngine(root.string());
  for (auto _ : state)
    if (!e.loadSceneNow("Many")) {
      state.SkipWithError("the scene of many pieces did not load");
      break;
    }
  e.reset();
  fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseAllFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetryVersusItsFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetryVersusItsFileFlushed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdVersusAllFiles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveHundredInstances)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
