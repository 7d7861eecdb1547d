#pragma once
// The state of a run as one JSON object: scene, frame, time, timeScale,
// fields (every class-wide field), settings (every stored key), objects (the
// current scene's objects active in the hierarchy, in scene order).

#include <string>

namespace app {

std::string stateJson();
// "-" writes to standard output. False when the file cannot be written.
bool writeState(const std::string& file);

}  // namespace app
