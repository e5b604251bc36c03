# Sourced through configure.sh: the bookkeeping every test stage shares.
#
# A stage ends with one line,
#   == <stage>: N passed, N skipped (N "reason", ...), retried: <names>, N failed, N s
# naming above it every test that failed and every flake (a test that failed
# and then passed when run again; a flake fails its stage). With
# $ORVANE_STAGE_RESULTS set (test-all.sh sets it) the same counts are appended
# there as one tab-separated line: stage passed skipped retried failed seconds.
# A stage script that ends before its closing line (a failed build, say)
# still closes it, as failed.

orvane_exit_hooks=()
orvane_run_exit_hooks() {
    orvane_exit_status=$?
    local hook
    for hook in "${orvane_exit_hooks[@]}"; do eval "$hook"; done
    return $orvane_exit_status
}
trap orvane_run_exit_hooks EXIT
# orvane_on_exit COMMAND: runs COMMAND when the script exits, after those
# registered before it.
orvane_on_exit() { orvane_exit_hooks+=("$1"); }

# orvane_stage_begin NAME
orvane_stage_begin() {
    stage_name="$1"
    stage_start=$(date +%s)
    stage_passed=0 stage_skipped=0 stage_failed=0
    stage_retried=() stage_failures=() stage_flakes=()
    stage_skip_reasons=()
    stage_open=1
}

orvane_stage_pass() { stage_passed=$((stage_passed + 1)); }
# orvane_stage_skip REASON
orvane_stage_skip() { stage_skipped=$((stage_skipped + 1)); stage_skip_reasons+=("$1"); }
# orvane_stage_fail NAME [WHY]
orvane_stage_fail() { stage_failed=$((stage_failed + 1)); stage_failures+=("$1${2:+ ($2)}"); }
# orvane_stage_flake NAME: failed, then passed when run again.
orvane_stage_flake() { stage_failed=$((stage_failed + 1)); stage_flakes+=("$1"); }
# orvane_stage_retry NAME WHY: the one second chance a stage allows, passed.
orvane_stage_retry() { stage_passed=$((stage_passed + 1)); stage_retried+=("$1 ($2)"); }

# The skip reasons counted, most frequent first: 12 "reason", 3 "other".
orvane_skip_reason_counts() {
    [ ${#stage_skip_reasons[@]} -gt 0 ] || return 0
    printf '%s\n' "${stage_skip_reasons[@]}" | sort | uniq -c | sort -rn |
        awk '{ n = $1; sub(/^ *[0-9]+ /, ""); printf "%s%d \"%s\"", sep, n, $0; sep = ", " }'
}

# orvane_stage_end: prints the closing line; fails when anything failed.
orvane_stage_end() {
    [ -n "${stage_open:-}" ] || return 0
    stage_open=""
    local seconds=$(($(date +%s) - stage_start)) item skips retried="none"
    for item in "${stage_failures[@]}"; do echo "FAILED: $item"; done
    for item in "${stage_flakes[@]}"; do echo "FLAKY (failed, then passed): $item"; done
    for item in "${stage_retried[@]}"; do echo "RETRIED: $item"; done
    skips="$(orvane_skip_reason_counts)"
    [ ${#stage_retried[@]} -eq 0 ] || retried="$(printf '%s\n' "${stage_retried[@]}" | sed 's/ (.*//' | paste -sd' ')"
    local flaky=""
    [ ${#stage_flakes[@]} -eq 0 ] || flaky=" (${#stage_flakes[@]} flaky)"
    echo "== $stage_name: $stage_passed passed, $stage_skipped skipped${skips:+ ($skips)}, retried: $retried, $stage_failed failed$flaky, $seconds s"
    if [ -n "${ORVANE_STAGE_RESULTS:-}" ]; then
        printf '%s\t%d\t%d\t%d\t%d\t%d\n' "$stage_name" "$stage_passed" "$stage_skipped" \
            "${#stage_retried[@]}" "$stage_failed" "$seconds" >>"$ORVANE_STAGE_RESULTS"
    fi
    [ "$stage_failed" -eq 0 ]
}

# A stage cut short (set -e on a failed build) closes as failed.
orvane_stage_abort() {
    [ -n "${stage_open:-}" ] || return 0
    orvane_stage_fail "$stage_name" "ended early with exit $orvane_exit_status"
    orvane_stage_end || true
}
orvane_on_exit orvane_stage_abort

# orvane_ctest_outcomes DIR CONSOLE-LOG: one tab-separated line per test run:
#   name  status  reason  ran  marker  tracer  other
# status is ctest's (Passed, Failed, Skipped, Timeout, Exception for a crash,
# Not Run);
# reason the first line of a skip's message; ran 1 when the output reached a
# test body ("[ RUN      ]"); marker 1 when it printed "[  FAILED  ]"; tracer 1
# when LeakSanitizer's tracer died; other 1 on any other sanitizer report.
orvane_ctest_outcomes() {
    local dir="$1" console="$2"
    local last="$dir/Testing/Temporary/LastTest.log"
    [ -f "$last" ] || last=/dev/null
    awk -v OFS='\t' '
        FNR == 1 { file = (FILENAME == ARGV[1]) ? 1 : 2 }
        file == 1 && /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); name = $0; inout = 0; next }
        file == 1 && /^Output:$/ { inout = 1; getline; next }
        file == 1 && /^<end of output>$/ { inout = 0; next }
        file == 1 && inout {
            if (want[name]) { reason[name] = $0; want[name] = 0 }
            if ($0 ~ /: Skipped$/) want[name] = 1
            else if ($0 ~ /^skipped: /) { r = $0; sub(/^skipped: /, "", r); reason[name] = r }
            else if ($0 ~ /: skipped$/) { r = $0; sub(/: skipped$/, "", r); reason[name] = r }
            if ($0 ~ /^\[ RUN      \]/) ran[name] = 1
            if ($0 ~ /^\[  FAILED  \]/) marker[name] = 1
            if ($0 ~ /Tracer caught signal/) tracer[name] = 1
            if ($0 ~ /ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected memory leaks|runtime error:|WARNING: ThreadSanitizer/) other[name] = 1
            next
        }
        file == 2 && match($0, /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +[^ ]+/) {
            line = $0
            sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +/, "", line)
            n = line; sub(/ .*/, "", n)
            # The name may be followed by its parameter ("  # GetParam() = X");
            # the status follows the last run of dots.
            status = line; sub(/^.* \.+ *(\*\*\*)?/, "", status)
            # A crash reads "***Exception: SegFault" or "Subprocess aborted***Exception:".
            if (status ~ /Exception/) status = "Exception"
            else if (status ~ /^Not Run/) status = "Not Run"
            else sub(/ .*/, "", status)
            r = reason[n]; if (r == "" || r ~ /^\[  SKIPPED \]/) r = "no reason given"
            print n, status, r, ran[n] + 0, marker[n] + 0, tracer[n] + 0, other[n] + 0
        }
    ' "$last" "$console"
}

# orvane_ctest_regex NAME...: a ctest -R pattern matching exactly these tests.
orvane_ctest_regex() {
    printf '%s\n' "$@" | sed -E 's/[][\.^$*+?(){}|]/\\&/g; s/.*/^&$/' | paste -sd'|'
}

# orvane_ctest_stage DIR LOG [ctest options...]: one ctest run counted into
# the stage, its console kept in LOG (shown, or with stage_quiet set only its
# result lines). A skipped test is counted with its reason; one that printed
# a skip marker and then failed counts as failed. Every failed test runs once
# more, to tell a flake from a failure: both fail the stage. The one
# exception is a fault of the tool the tests run under, named by the function
# in stage_second_chance (called with status, ran, marker, tracer, other;
# prints why, or nothing): such a test runs again alone, and passing then it
# counts as passed, named among the retried.
orvane_ctest_stage() {
    local dir="$1" log="$2"
    shift 2
    local rc=0
    rm -f "$dir/Testing/Temporary/LastTest.log"
    if [ -n "${stage_quiet:-}" ]; then
        ctest --test-dir "$dir" --output-on-failure "$@" >"$log" 2>&1 || rc=$?
        grep -E "tests passed|\*\*\*|Not Run" "$log" || true
    else
        # Under pipefail the pipeline fails with ctest's status.
        ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log" || rc=$?
    fi
    orvane_ctest_outcomes "$dir" "$log" >"$log.outcomes"
    # Second runs overwrite CTest's log of every test's output.
    cp "$dir/Testing/Temporary/LastTest.log" "$log.output" 2>/dev/null || true
    if ! grep -qE "tests passed, [0-9]+ tests? failed out of [0-9]+" "$log"; then
        [ -z "${stage_quiet:-}" ] || cat "$log"
        orvane_stage_fail "ctest in $dir" "ran no tests, exit $rc"
        return 1
    fi

    local name status reason ran marker tracer other why
    local again=() again_status=() chance=() chance_why=()
    while IFS=$'\t' read -r name status reason ran marker tracer other; do
        case "$status" in
            Passed) orvane_stage_pass; continue ;;
            Skipped)
                if [ "$marker" != 1 ]; then
                    orvane_stage_skip "$reason"
                    continue
                fi
                status="failed after printing a skip marker"
                ;;
        esac
        why=""
        [ -z "${stage_second_chance:-}" ] || why="$("$stage_second_chance" "$status" "$ran" "$marker" "$tracer" "$other")"
        if [ -n "$why" ]; then
            chance+=("$name")
            chance_why+=("$why")
        else
            again+=("$name")
            again_status+=("$status")
        fi
    done <"$log.outcomes"
    # A test's own second chance (Ardour's exporter ending abnormally) is
    # named by the test itself, on a "RETRIED: <test> <why>" line.
    local line rest
    while IFS= read -r line; do
        rest="${line#RETRIED: }"
        stage_retried+=("${rest%% *} (${rest#* })")
    done < <(grep -a '^RETRIED: ' "$log.output" 2>/dev/null || true)

    if [ "$rc" -ne 0 ] && [ $((${#again[@]} + ${#chance[@]})) -eq 0 ]; then
        orvane_stage_fail "ctest in $dir" "exit $rc without a failed test"
    fi

    # Many failures at once have one cause; they are not run again.
    local i
    if [ ${#again[@]} -gt 0 ] && [ ${#again[@]} -le 20 ]; then
        echo "running the ${#again[@]} failed test(s) once more, to tell flakes from failures"
        ctest --test-dir "$dir" --output-on-failure ${stage_test_jobs:+--parallel "$stage_test_jobs"} \
            -R "$(orvane_ctest_regex "${again[@]}")" >"$log.again" 2>&1 || true
        orvane_ctest_outcomes "$dir" "$log.again" >"$log.again.outcomes"
        for i in "${!again[@]}"; do
            if grep -qP "^\Q${again[$i]}\E\tPassed\t" "$log.again.outcomes"; then
                orvane_stage_flake "${again[$i]}"
            else
                orvane_stage_fail "${again[$i]}" "${again_status[$i]}"
            fi
        done
    else
        for i in "${!again[@]}"; do orvane_stage_fail "${again[$i]}" "${again_status[$i]}"; done
    fi

    for i in "${!chance[@]}"; do
        echo "${chance[$i]}: ${chance_why[$i]}; running it once more, alone"
        ctest --test-dir "$dir" --output-on-failure -R "$(orvane_ctest_regex "${chance[$i]}")" \
            >"$log.retry-$i" 2>&1 || true
        orvane_ctest_outcomes "$dir" "$log.retry-$i" >"$log.retry-$i.outcomes"
        if grep -qP "^\Q${chance[$i]}\E\tPassed\t" "$log.retry-$i.outcomes"; then
            orvane_stage_retry "${chance[$i]}" "${chance_why[$i]}"
        else
            cat "$log.retry-$i"
            orvane_stage_fail "${chance[$i]}" "${chance_why[$i]}, and failed again"
        fi
    done
    [ "$stage_failed" -eq 0 ]
}
