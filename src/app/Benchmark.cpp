/*
 * Reduces a run's frame times to summary figures, then renders those as a console table or as
 * JSON. The times are sorted once, slowest first, and the median, both lows and the slow share are
 * read from that order. Both renderers derive their rates from the stored milliseconds.
 */
#include "app/Benchmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>

namespace app {

namespace {
constexpr double kSlowMs = 16.7;

// Mean of the slowest `share` of the sorted (slowest first) times.
double lowMean(const std::vector<double>& slowestFirst, double share) {
  // At least one frame counts: 250 times at 0.01 give 2, at 0.001 they give 0, raised to 1. The
  // list must not be empty.
  const size_t n = std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(slowestFirst.size()) * share)));
  return std::accumulate(slowestFirst.begin(), slowestFirst.begin() + static_cast<long>(n), 0.0) /
         static_cast<double>(n);
}

// A zero time gives rate 0 instead of a division by zero.
double fps(double ms) { return ms > 0 ? 1000.0 / ms : 0.0; }
}  // namespace

BenchmarkFigures benchmarkFigures(std::vector<double> ms) {
  BenchmarkFigures f;
  f.frames = static_cast<long>(ms.size());
  // Must come before the lowMean calls, which read at least one element.
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end(), std::greater<>());
  const size_t n = ms.size();
  // An even count averages the middle pair: 40, 20, 16, 10 give 18.
  f.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  f.low1Ms = lowMean(ms, 0.01);
  f.low01Ms = lowMean(ms, 0.001);
  // A fraction from 0 to 1; a frame of exactly 16.7 ms is not counted.
  f.slowShare = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > kSlowMs; })) /
                static_cast<double>(n);
  return f;
}

std::string benchmarkTable(const BenchmarkFigures& f, const std::string& scene) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "benchmark: %s\n"
                "  %-22s %10s %10s\n"
                "  %-22s %10ld\n"
                "  %-22s %8.2f ms %6.1f fps\n"
                "  %-22s %8.2f ms %6.1f fps\n"
                "  %-22s %8.2f ms %6.1f fps\n"
                "  %-22s %9.2f %%\n",
                scene.c_str(), "", "time", "rate", "frames", f.frames, "median frame", f.medianMs,
                fps(f.medianMs), "1 % low", f.low1Ms, fps(f.low1Ms), "0.1 % low", f.low01Ms, fps(f.low01Ms),
                "frames over 16.7 ms", f.slowShare * 100.0);
  return buf;
}

std::string benchmarkJson(const BenchmarkFigures& f, const std::string& scene, const std::string& build) {
  // This type keeps its keys sorted, so the output is alphabetical whatever the order of
  // assignment.
  nlohmann::json j;
  j["scene"] = scene;
  j["build"] = build;
  j["frames"] = f.frames;
  j["median_frame_ms"] = f.medianMs;
  j["low_1_percent_ms"] = f.low1Ms;
  j["low_0_1_percent_ms"] = f.low01Ms;
  j["median_fps"] = fps(f.medianMs);
  j["low_1_percent_fps"] = fps(f.low1Ms);
  j["low_0_1_percent_fps"] = fps(f.low01Ms);
  j["share_over_16_7_ms"] = f.slowShare;
  return j.dump(2) + "\n";
}

}  // namespace app
