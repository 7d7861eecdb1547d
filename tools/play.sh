#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when a
# display is there, otherwise a headless demo run that prints what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSTUNTYARD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target stuntyard
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/stuntyard "$@"
else
  exec ./build/release/stuntyard --headless "$@"
fi
