#!/usr/bin/env bash
# Builds (if needed) and runs the whole test suite. Tests that open windows
# get a virtual display with a window manager when none is set.
set -euo pipefail
source "$(dirname "$0")/configure.sh"

"$here/scripts/deps.sh"
orvane_build "$build"

orvane_display

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"

# ThreadSanitizer pass: only the tests labelled "tsan", in a build of their own.
tsan_build="${ORVANE_TSAN_BUILD_DIR:-$here/build-tsan}"
orvane_build "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=thread -DORVANE_BUILD_BENCH=OFF -- --target orvane_tsan_tests
ctest --test-dir "$tsan_build" --output-on-failure --parallel "$(nproc)" -L tsan
