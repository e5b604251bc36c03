#!/usr/bin/env bash
# Builds (if needed) and runs the whole test suite. Tests that open windows
# get a virtual display with a window manager when none is set.
set -euo pipefail
source "$(dirname "$0")/configure.sh"

"$here/scripts/deps.sh"
orvane_build "$build"

cleanup() { [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY="$display"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    wm_pid=$!
fi

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"

# ThreadSanitizer pass: only the tests labelled "tsan", in a build of their own.
tsan_build="${ORVANE_TSAN_BUILD_DIR:-$here/build-tsan}"
orvane_build "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=thread -DORVANE_BUILD_BENCH=OFF -- --target orvane_tsan_tests
ctest --test-dir "$tsan_build" --output-on-failure --parallel "$(nproc)" -L tsan
