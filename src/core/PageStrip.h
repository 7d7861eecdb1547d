#pragma once
// Strips that slide between fixed stops (the pages of a course list, the
// vehicles of a garage). A move is asked for only from a stop: while a slide
// is under way the position sits between stops and an arrow does nothing,
// so one press moves one stop and a strip always comes to rest on a stop.

#include <optional>
#include <vector>

namespace PageStrip {

// The neighbouring stop of `x` in direction `dir` (+1: the next stop in the
// list, -1: the previous one), when `x` is exactly one of the stops and that
// neighbour exists.
std::optional<float> neighbour(float x, const std::vector<float>& stops, int dir);

// Stops 0, -step, -2 step, ... (count of them).
std::vector<float> stops(float step, int count);

}  // namespace PageStrip
