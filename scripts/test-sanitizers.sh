#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer pass: every GoogleTest suite
# (label "asan") in a build of its own. Any sanitizer report fails its test.
set -euo pipefail
source "$(dirname "$0")/configure.sh"

"$here/scripts/deps.sh"
asan_build="${ORVANE_ASAN_BUILD_DIR:-$here/build-asan}"
orvane_build "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=address,undefined -DORVANE_BUILD_BENCH=OFF -- --target orvane_asan_tests

orvane_display
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/scripts/ubsan.supp"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
# Tests that watch a real window for its first frames run alone: the
# instrumented build is slow enough that neighbours would starve them.

# LeakSanitizer's own tracer now and then dies stopping a process whose
# threads are still winding down ("Tracer caught signal 11"), after the test
# itself passed. That is the tool failing, not the code: such a test runs
# once more. A run with any other failure is reported as it is.
only_tracer_faults() {
    awk '
        / Testing: / { tracer = 0 }
        /LeakSanitizer has encountered a fatal error/ { tracer = 1 }
        /^Test Failed\./ { failed++; if (!tracer) other++ }
        END { exit !(failed > 0 && other == 0) }
    ' "$asan_build/Testing/Temporary/LastTest.log"
}

asan_ctest() {
    ctest --test-dir "$asan_build" --output-on-failure "$@" && return 0
    only_tracer_faults || return 1
    echo "LeakSanitizer's tracer failed; running once more: $(cut -d: -f2 "$asan_build/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')"
    ctest --test-dir "$asan_build" --output-on-failure --rerun-failed
}

asan_ctest --parallel "${ORVANE_TEST_JOBS:-$(nproc)}" -L asan -LE gui "$@"
asan_ctest -L asan -L gui "$@"
