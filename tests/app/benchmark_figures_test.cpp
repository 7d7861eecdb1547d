// The benchmark's figures from frame times: medians, lows and the slow share
// as other racing games define them.

#include <gtest/gtest.h>

#include <vector>

#include "app/Benchmark.h"

TEST(BenchmarkFigures, FromFrameTimes) {
  std::vector<double> thousand(1000, 10.0);
  thousand[3] = 40.0;  // the slowest 0.1 % is this one frame
  for (int i = 0; i < 9; ++i) thousand[100 + i] = 20.0;  // with it, the slowest 1 %
  const struct {
    const char* name;
    std::vector<double> ms;
    double median, low1, low01, slow;
  } cases[] = {
      {"one frame", {12.0}, 12.0, 12.0, 12.0, 0.0},
      {"even count", {10.0, 30.0, 20.0, 40.0}, 25.0, 40.0, 40.0, 0.75},
      {"just under the line", {16.7, 16.7, 16.8}, 16.7, 16.8, 16.8, 1.0 / 3},
      {"a thousand", thousand, 10.0, (40.0 + 9 * 20.0) / 10, 40.0, 0.010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const app::BenchmarkFigures f = app::benchmarkFigures(c.ms);
    EXPECT_EQ(f.frames, static_cast<long>(c.ms.size()));
    EXPECT_DOUBLE_EQ(f.medianMs, c.median);
    EXPECT_DOUBLE_EQ(f.low1Ms, c.low1);
    EXPECT_DOUBLE_EQ(f.low01Ms, c.low01);
    EXPECT_DOUBLE_EQ(f.slowShare, c.slow);
  }
  EXPECT_EQ(app::benchmarkFigures({}).frames, 0);
}
