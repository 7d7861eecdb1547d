#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$(nproc)"
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 600
cd ../..
# The same suite built with clang where it is installed (STUNTYARD_CLANG=0 skips it).
if [ "${STUNTYARD_CLANG:-1}" != 0 ] && command -v clang++ >/dev/null; then
  cmake --preset clang >/dev/null
  cmake --build --preset clang -j"$(nproc)"
  ctest --preset clang -j"$(nproc)" --timeout 600
fi
# The fuzz targets under libFuzzer for a bounded time (STUNTYARD_FUZZ_SECONDS
# each, 20 by default) where clang is installed; STUNTYARD_FUZZ=0 skips it.
# Every build above has already replayed their seed corpora.
if [ "${STUNTYARD_FUZZ:-1}" != 0 ] && command -v clang++ >/dev/null; then
  cmake --preset fuzz -DSTUNTYARD_FUZZ_SECONDS="${STUNTYARD_FUZZ_SECONDS:-20}" >/dev/null
  cmake --build --preset fuzz -j"$(nproc)"
  ctest --preset fuzz
fi
# The suite under AddressSanitizer and UBSan: a Debug build of its own and a
# suite several times slower, too long for every run on a small machine, so
# on request only (STUNTYARD_ASAN=1).
if [ "${STUNTYARD_ASAN:-0}" != 0 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$(nproc)"
  ctest --preset asan -j"$(nproc)" --timeout 900
fi
