#!/usr/bin/env bash
# Builds in Release and runs every benchmark program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$here/build}"
export CCACHE_SLOPPINESS=time_macros
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" --parallel "$(nproc)"
for program in "$build"/bench/*/orvane_bench_*; do
    [ -x "$program" ] && "$program" "$@"
done
