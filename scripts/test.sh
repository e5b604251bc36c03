#!/usr/bin/env bash
# Builds (if needed) and runs the whole test suite (stage "linux"), then the
# threaded tests under ThreadSanitizer in a build of their own (stage
# "tsan"). Tests that open windows get a virtual display with a window
# manager when none is set. Consoles are kept in build/Testing/linux.log and
# build-tsan/Testing/tsan.log.
#
#   scripts/test.sh [ctest options for the linux stage, e.g. -R Nubrel or -L host]
set -euo pipefail
source "$(dirname "$0")/configure.sh"

"$here/scripts/deps.sh"
status=0

orvane_stage_begin linux
orvane_display
if orvane_build "$build"; then
    mkdir -p "$build/Testing"
    stage_test_jobs="$(orvane_test_jobs plain)"
    orvane_ctest_stage "$build" "$build/Testing/linux.log" --parallel "$stage_test_jobs" "$@" || true
else
    orvane_stage_fail "the build in $build"
fi
orvane_stage_end || status=1

# ThreadSanitizer pass: only the tests labelled "tsan", in a build of their own.
orvane_stage_begin tsan
tsan_build="${ORVANE_TSAN_BUILD_DIR:-$here/build-tsan}"
if orvane_build "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=thread -DORVANE_BUILD_BENCH=OFF -- --target orvane_tsan_tests; then
    mkdir -p "$tsan_build/Testing"
    stage_test_jobs="$(orvane_test_jobs heavy)"
    orvane_ctest_stage "$tsan_build" "$tsan_build/Testing/tsan.log" --parallel "$stage_test_jobs" -L tsan || true
else
    orvane_stage_fail "the build in $tsan_build"
fi
orvane_stage_end || status=1
exit $status
