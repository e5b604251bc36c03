#!/usr/bin/env bash
# Builds in Release and runs the benchmark programs (never timed tests):
#   orvane_bench_plugins    every effect through its built bundle: ns per frame
#                           at 512 and 32 samples in the 32- and 64-bit road,
#                           at defaults and in working settings; each plug-in
#                           alone, its VST3 process called directly; then memory
#                           and creation time per instance at 48/96/192 kHz
#   orvane_bench_road       the processor base's own work, in-process
#   orvane_bench_editor     one open editor's CPU under Xvfb, when built
#   orvane_bench_keyfinder  the key finder
# Arguments go to every program (scripts/bench.sh --rounds 9).
set -euo pipefail
source "$(dirname "$0")/configure.sh"
orvane_build "$build"
# The editor benchmark opens real windows.
orvane_display
for name in plugins road editor keyfinder; do
    program="$build/bench/$name/orvane_bench_$name"
    if [ -x "$program" ]; then
        echo "== $(basename "$program")"
        "$program" "$@"
    fi
done
