#pragma once
// What a course reads as it starts beyond its own scene: the class-wide
// fields a player may have set on the way there (save points passed, help
// already seen, where they came from). Each run keeps their values; playing
// it back restores them with the clock, so a course reached through the
// menus plays back as it ran.

#include <string>
#include <vector>

#include "platform/RunRecording.h"

namespace app {

// Only these are ever restored from a recording: none of them names a file,
// an address or an operation.
const std::vector<std::string>& courseStartFields();

// The clock, the keys held and the listed fields of the recording; before
// its scene loads and before any input source is added.
void applyCourseStart(const sy::RunRecording& r);

}  // namespace app
