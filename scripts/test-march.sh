#!/usr/bin/env bash
# The same bits whatever the build. Builds the core and effect tests and every
# bundle twice more: with -march=x86-64-v3 (as distributions build; fused
# multiply-adds and AVX2 within the compiler's reach) in build-v3/, and with
# ORVANE_PLAIN_SIMD=ON (the plain form of every SIMD path) in build-plain/.
# Runs those tests in each, then renders the bench signal through every
# bundle of each and compares the bits with the default build's renders, the
# default build's own also with ORVANE_SIMD=baseline (AVX2 forms off).
#   scripts/test-march.sh [ctest options...]
# ORVANE_JOBS limits the parallel jobs; ORVANE_V3_BUILD_DIR and
# ORVANE_PLAIN_BUILD_DIR move the build folders.
set -euo pipefail
source "$(dirname "$0")/configure.sh"

labels='^(core|plugins)$'
plugin_targets=$(sed -n 's/^ *orvane_add_plugin *( *\([A-Za-z0-9]*\).*/\1_VST3/p' "$here"/plugins/*/CMakeLists.txt)

orvane_stage_begin march
orvane_build "$build"
# The test executables behind those labels, by the default build's list.
test_targets=$(ctest --test-dir "$build" -L "$labels" --show-only=json-v1 | python3 -c '
import json, os, sys
tests = json.load(sys.stdin)["tests"]
print(" ".join(sorted({os.path.basename(t["command"][0]) for t in tests if "command" in t})))')

# compare NAME REF DIR: one counted check, the renders of DIR bit for bit.
compare() {
    if "$build/bench/bitexact/orvane_bitexact" --compare "$2" "$3"; then
        orvane_stage_pass
    else
        orvane_stage_fail "bit-exact: $1"
    fi
}

reference="$build/bitexact-march"
rm -rf "$reference" "$reference-baseline"
"$build/bench/bitexact/orvane_bitexact" --out "$reference"
ORVANE_SIMD=baseline "$build/bench/bitexact/orvane_bitexact" --out "$reference-baseline"
compare "ORVANE_SIMD=baseline" "$reference" "$reference-baseline"

variant() {
    local name="$1" dir="$2"; shift 2
    if ! orvane_build "$dir" "$@" -- --target orvane_bitexact $plugin_targets $test_targets; then
        orvane_stage_fail "the build in $dir"
        return 0
    fi
    mkdir -p "$dir/Testing"
    orvane_ctest_stage "$dir" "$dir/Testing/march.log" --parallel "$stage_test_jobs" -L "$labels" "${ctest_args[@]}" || true
    rm -rf "$dir/bitexact"
    "$dir/bench/bitexact/orvane_bitexact" --out "$dir/bitexact"
    compare "$name" "$reference" "$dir/bitexact"
}

ctest_args=("$@")
stage_test_jobs="$(orvane_test_jobs plain)"
variant x86-64-v3 "${ORVANE_V3_BUILD_DIR:-$here/build-v3}" -DCMAKE_CXX_FLAGS=-march=x86-64-v3 -DCMAKE_C_FLAGS=-march=x86-64-v3
variant plain "${ORVANE_PLAIN_BUILD_DIR:-$here/build-plain}" -DORVANE_PLAIN_SIMD=ON
orvane_stage_end
