#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs
# each from its committed seed corpus (tests/fuzz/corpus) for a bounded time:
# the saved state of every bundle through JUCE's VST3 hosting, the parameter
# text reader and the key finder's audio file readers. Any crash, sanitizer
# report, leak, timeout or excess memory fails the run; the input that did it
# is kept in build-fuzz/fuzz-artifacts, with each run's log (stage "fuzz").
#
#   ORVANE_FUZZ_SECONDS   time per target and per bundle (default 8)
set -euo pipefail
source "$(dirname "$0")/configure.sh"

orvane_stage_begin fuzz
"$here/scripts/deps.sh" clang-14 libclang-rt-14-dev
fuzz_build="${ORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
CC=clang-14 CXX=clang++-14 orvane_build "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_SANITIZER=address,undefined -DORVANE_FUZZ=ON -DORVANE_BUILD_BENCH=OFF \
    -- --target orvane_fuzz_targets

seconds="${ORVANE_FUZZ_SECONDS:-8}"
corpus="$here/tests/fuzz/corpus"
artifacts="$fuzz_build/fuzz-artifacts"
mkdir -p "$artifacts"
# The runtime is a shared library here (the bundles need it), linked after
# the C++ library; nothing allocates before it starts.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:fast_unwind_on_fatal=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/scripts/ubsan.supp"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"

# fuzz <target> <seed dir>: new inputs go to a scratch folder, never the corpus.
fuzz() {
    local target="$1" seeds="$2" name="$1${ORVANE_FUZZ_BUNDLE:+-$ORVANE_FUZZ_BUNDLE}" scratch result=0
    scratch="$(mktemp -d)"
    "$fuzz_build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
        "$scratch" "$seeds" >"$artifacts/$name.log" 2>&1 || result=$?
    rm -rf "$scratch"
    if [ $result -eq 0 ]; then
        echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$artifacts/$name.log" | grep -o '[0-9]*$') runs, no fault"
    else
        tail -n 60 "$artifacts/$name.log"
        echo "$name: FAULT (exit $result), see $artifacts"
    fi
    if [ $result -eq 0 ]; then orvane_stage_pass; else orvane_stage_fail "$name" "exit $result"; fi
}

fuzz orvane_fuzz_param_text "$corpus/param_text"
fuzz orvane_fuzz_audio_file "$corpus/audio_file"
for seeds in "$corpus"/state/*/; do
    ORVANE_FUZZ_BUNDLE="$(basename "$seeds")" fuzz orvane_fuzz_state "$seeds"
done
orvane_stage_end
