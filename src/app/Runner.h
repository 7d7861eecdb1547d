#pragma once
// Runs the game: headless (fixed frame time, no window, audio or GPU) or in
// a window when a display is there.

#include "app/Options.h"

namespace app {

// Process exit code: 0 after a normal run, 2 when the run could not start
// (bad script, unknown scene, unwritable dump).
int run(const Options& options);

// Where scenes, templates and art are found: $STUNTYARD_ASSETS, else
// share/stuntyard/assets beside the binary's prefix (an installed game), else
// the assets folder of the source tree this binary was built from.
std::string assetDirectory();

}  // namespace app
