#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when a
# display is there, otherwise a headless demo run that prints what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# The same build type as the tests, so what the tests passed is what runs.
cmake -S . -B build/game -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUNTYARD_BENCH=OFF >/dev/null
cmake --build build/game -j"$(nproc)" --target stuntyard
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/game/stuntyard "$@"
else
  exec ./build/game/stuntyard --headless "$@"
fi
