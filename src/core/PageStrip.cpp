/*
 * Builds a strip's stops and finds the next one by exact float comparison, so a position between
 * stops has no neighbour.
 */
#include "core/PageStrip.h"

namespace PageStrip {

std::optional<float> neighbour(float x, const std::vector<float>& s, int dir) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != x) continue;
    // Signed, so that -1 from the first stop fails the range test instead of wrapping.
    const long j = static_cast<long>(i) + (dir > 0 ? 1 : -1);
    if (j < 0 || j >= static_cast<long>(s.size())) return std::nullopt;
    return s[static_cast<size_t>(j)];
  }
  return std::nullopt;
}

std::vector<float> stops(float step, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(-step * static_cast<float>(i));
  return out;
}

}  // namespace PageStrip
