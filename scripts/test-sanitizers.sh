#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer pass (stage "asan"): every
# GoogleTest suite (label "asan") in a build of its own. Any sanitizer report
# fails its test. ctest's consoles are kept in build-asan/Testing/asan.log
# and asan-gui.log.
#
#   scripts/test-sanitizers.sh [ctest options...]
set -euo pipefail
source "$(dirname "$0")/configure.sh"

orvane_stage_begin asan
"$here/scripts/deps.sh"
asan_build="${ORVANE_ASAN_BUILD_DIR:-$here/build-asan}"
orvane_build "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=address,undefined -DORVANE_BUILD_BENCH=OFF -- --target orvane_asan_tests

orvane_display
# LeakSanitizer's tracer died at exit ("Tracer caught signal 11") in tests
# that load bundles: GCC 12's runtime takes a thread-local block that glibc
# placed on the heap at 16 bytes past a page boundary for one with its own
# header in front, reads a bogus range from the heap chunk before it and
# crashes scanning it (verbosity=2 shows "glibc >=2.19 suspected" and the
# range). Without its __tls_get_addr hook those blocks are plain heap chunks
# that glibc points to, so the scan still follows what they hold; and fewer
# roots can only add leak reports, never hide one.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/scripts/ubsan.supp"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
mkdir -p "$asan_build/Testing"
# Tests that watch a real window for its first frames run alone: the
# instrumented build is slow enough that neighbours would starve them.
stage_test_jobs="$(orvane_test_jobs heavy)"
orvane_ctest_stage "$asan_build" "$asan_build/Testing/asan.log" --parallel "$stage_test_jobs" -L asan -LE gui "$@" || true
stage_test_jobs=1
orvane_ctest_stage "$asan_build" "$asan_build/Testing/asan-gui.log" -L asan -L gui "$@" || true
orvane_stage_end
