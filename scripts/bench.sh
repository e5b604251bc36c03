#!/usr/bin/env bash
# Builds in Release and runs every benchmark program.
set -euo pipefail
source "$(dirname "$0")/configure.sh"
orvane_build "$build"
for program in "$build"/bench/*/orvane_bench_*; do
    [ -x "$program" ] && "$program" "$@"
done
