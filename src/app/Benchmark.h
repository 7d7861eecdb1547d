#pragma once
// The benchmark's figures from the wall time of every frame: what other
// racing games report as their steady frame rate, so runs compare.

#include <string>
#include <vector>

namespace app {

struct BenchmarkFigures {
  long frames = 0;
  double medianMs = 0;
  double low1Ms = 0;   // mean of the slowest 1 % of frames (at least one)
  double low01Ms = 0;  // mean of the slowest 0.1 %
  double slowShare = 0;  // share of frames over 16.7 ms, 0..1
};

BenchmarkFigures benchmarkFigures(std::vector<double> frameMs);
// The table printed at the end of a benchmark.
std::string benchmarkTable(const BenchmarkFigures& f, const std::string& scene);
std::string benchmarkJson(const BenchmarkFigures& f, const std::string& scene, const std::string& build);

}  // namespace app
