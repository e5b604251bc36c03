#!/usr/bin/env bash
# Drives a plug-in through headless Ardour: plugin-session.lua builds a
# session that plays a known input and saves the snapshots plugin-cases.lua
# lists for the class, ardour7-export renders each snapshot to a float WAV in
# a fresh process, and plugin-check.lua judges the exports against the input.
# Ardour's home, config and plug-in cache live in a scratch folder, so
# sessions can run side by side.
#   render-session.sh <VST3 folder> <class name> <work folder>
# The session, the logs and the exports stay in the work folder for a look.
set -uo pipefail
vst3_dir="$1"
class="$2"
work="$3"
test_name="ardour.session.$class"
here="$(cd "$(dirname "$0")" && pwd)"
name="$(tr 'A-Z' 'a-z' <<<"$class")"
scanner="${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}"
lua="$(command -v ardour7-lua)"
exporter="$(command -v ardour7-export)"

bundle="$vst3_dir/ORVANE $class.vst3"
[ -d "$bundle" ] || { echo "FAIL: bundle not built: $bundle"; exit 1; }
[ -x "$scanner" ] && [ -n "$lua" ] && [ -n "$exporter" ] \
    || { echo "FAIL: Ardour not installed (Debian package 'ardour')"; exit 1; }

rm -rf "$work"
mkdir -p "$work/export"
work="$(cd "$work" && pwd)"
home="$(mktemp -d "${TMPDIR:-/tmp}/orvane-ardour.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
# JUCE in a loaded plug-in opens the X display, ":0.0" when DISPLAY is unset:
# without a display of the caller's the session gets none, not a stranger's.
export DISPLAY="${DISPLAY:-:none}"

# Headless Ardour finds VST3 bundles in ~/.vst3, but only those its scanner
# has cached under the very path it will load them from.
mkdir -p "$HOME/.vst3"
ln -s "$(cd "$bundle" && pwd)" "$HOME/.vst3/ORVANE $class.vst3"
LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 60 "$scanner" -f -q "$HOME/.vst3/ORVANE $class.vst3" \
    || { echo "FAIL: Ardour's scanner rejected $bundle"; exit 1; }

run_lua() { # <log> <script> <args...>
    local log="$1"; shift
    timeout --kill-after=10 180 "$lua" "$@" </dev/null >"$log" 2>&1
    local rc=$?
    grep -v -e '^MIDI Clock' -e '^MTC in' "$log"
    if [ $rc -ne 0 ] || grep -q '^FAIL:' "$log" || ! grep -q '^RESULT: PASS' "$log"; then
        echo "FAIL: $(basename "$1") failed (exit $rc, log $log)"
        exit 1
    fi
}

echo "== session"
for step in empty plugin; do
    run_lua "$work/session-$step.log" "$here/plugin-session.lua" "$here/plugin-cases.lua" "$class" "$work/session" $step
done

# Ardour 7.3's exporter now and then corrupts its own heap and aborts, with
# or without any plug-in. An export that ends abnormally is made again, and
# each such retry is named on a "RETRIED:" line; one that exits 0 stands as
# it is, whatever it wrote.
echo "== export"
attempts=4
for snapshot in "$work"/session/*.ardour; do
    snap="$(basename "$snapshot" .ardour)"
    [ "$snap" = "$name" ] && continue
    for attempt in $(seq $attempts); do
        log="$work/export/$snap.log"
        timeout --kill-after=5 60 "$exporter" -b float -o "$work/export/$snap.wav" \
            "$work/session" "$snap" </dev/null >"$log" 2>&1
        rc=$?
        [ $rc -eq 0 ] && break
        if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then how="hung (killed after 60 s)"
        elif [ $rc -gt 128 ]; then how="aborted (signal $((rc - 128)))"
        else how="failed (exit $rc)"; fi
        cp "$log" "$work/export/$snap.attempt-$attempt.log"
        tail -n 3 "$log"
        [ $attempt -eq $attempts ] && { echo "FAIL: export of '$snap' $how $attempts times"; exit 1; }
        echo "RETRIED: $test_name export of '$snap' $how: $(tr '\r' '\n' <"$log" | grep -v '^\s*$' | tail -n 1)"
    done
    grep -q '^\* Done' "$log" || { cat "$log"; echo "FAIL: export of '$snap' did not finish"; exit 1; }
    echo "exported $snap"
done

echo "== check"
run_lua "$work/check.log" "$here/plugin-check.lua" "$here/plugin-cases.lua" "$class" "$work/export"
echo "PASS: $class works in a headless Ardour session"
