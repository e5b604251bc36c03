#!/usr/bin/env bash
# Every test stage, as CI runs them: the Linux suite and its ThreadSanitizer
# pass (test.sh), the Windows build (build-windows.sh) and its suite under
# wine (test-windows.sh), the same bits with other instruction sets and the
# plain SIMD forms (test-march.sh), the AddressSanitizer + UBSan pass
# (test-sanitizers.sh) and the fuzz targets (fuzz.sh). Each builds what it
# needs first. Every stage runs even after one failed; the table of all
# stages closes the run, then one line "N passed, N failed, N skipped" over
# all of them. Exits 1 when any stage failed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export ORVANE_STAGE_RESULTS
ORVANE_STAGE_RESULTS="$(mktemp)"
trap 'rm -f "$ORVANE_STAGE_RESULTS"' EXIT

# run NAME SCRIPT: a script that exits non-zero without a failing stage line
# (a build, or a stage cut short) adds a failed row of its own.
run() {
    local name="$1" script="$2" start rows rc=0
    start=$(date +%s)
    rows=$(wc -l <"$ORVANE_STAGE_RESULTS")
    bash "$here/$script" || rc=$?
    if [ "$rc" -ne 0 ] && ! tail -n +$((rows + 1)) "$ORVANE_STAGE_RESULTS" | awk -F'\t' '$5 > 0 { f = 1 } END { exit !f }'; then
        printf '%s\t0\t0\t0\t1\t%d\n' "$name" $(($(date +%s) - start)) >>"$ORVANE_STAGE_RESULTS"
    elif [ "$rc" -eq 0 ] && [ "$(wc -l <"$ORVANE_STAGE_RESULTS")" -eq "$rows" ]; then
        printf '%s\t0\t0\t0\t0\t%d\n' "$name" $(($(date +%s) - start)) >>"$ORVANE_STAGE_RESULTS"
    fi
    return "$rc"
}

run linux test.sh
run march test-march.sh
windows_built=1
run windows-build build-windows.sh || windows_built=0
if [ "$windows_built" -eq 1 ]; then
    run windows test-windows.sh
else
    echo "== windows: not run, the Windows build failed"
    printf 'windows\t0\t0\t0\t1\t0\n' >>"$ORVANE_STAGE_RESULTS"
fi
run asan test-sanitizers.sh
run fuzz fuzz.sh

echo
awk -F'\t' '
    BEGIN { printf "%-14s %8s %8s %8s %8s %8s\n", "stage", "passed", "skipped", "retried", "failed", "seconds" }
    {
        printf "%-14s %8d %8d %8d %8d %8d\n", $1, $2, $3, $4, $5, $6
        p += $2; s += $3; r += $4; f += $5; t += $6; if ($5 > 0) bad++
    }
    END {
        printf "%-14s %8d %8d %8d %8d %8d\n", "all", p, s, r, f, t
        if (bad) printf "%d stage(s) failed\n", bad
        printf "%d passed, %d failed, %d skipped\n", p, f, s
        exit bad > 0
    }' "$ORVANE_STAGE_RESULTS"
