// Cost of stored-settings calls. Writes commit durably one by one (WAL,
// synchronous=FULL), so they pay an fsync each; the store lives in the temp
// directory, so run this on the disk the game uses (TMPDIR=...).
#include "platform/Log.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Store {
 public:
  Store() {
    std::string tmpl = (fs::temp_directory_path() / "sy-settings-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    if (!sy::Settings::open(dir_.string())) std::abort();
    for (int i = 0; i < 64; ++i) sy::Settings::setInt("key" + std::to_string(i), i);
  }
  ~Store() {
    sy::Settings::close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

void BM_SetInt(benchmark::State& state) {
  Store store;
  int v = 0;
  for (auto _ : state) sy::Settings::setInt("Score", ++v);
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_SetString(benchmark::State& state) {
  Store store;
  bool flip = false;
  for (auto _ : state) sy::Settings::setString("bike1data", (flip = !flip) ? "true" : "false");
}
BENCHMARK(BM_SetString)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  Store store;
  for (auto _ : state) benchmark::DoNotOptimize(sy::Settings::getInt("key17"));
}
BENCHMARK(BM_GetInt);

void BM_HasKeyAbsent(benchmark::State& state) {
  Store store;
  for (auto _ : state) benchmark::DoNotOptimize(sy::Settings::hasKey("missing"));
}
BENCHMARK(BM_HasKeyAbsent);

}  // namespace

BENCHMARK_MAIN();
