#!/usr/bin/env bash
# Drives a plug-in through headless Ardour: plugin-session.lua builds a
# session and saves the snapshots plugin-cases.lua lists for the class,
# ardour7-export renders each snapshot to a float WAV in a fresh process, and
# plugin-check.lua judges the exports. Ardour's home, config and plug-in
# cache live in a scratch folder.
#   render-session.sh <VST3 folder> <class name> <work folder> [seconds]
# The session, the logs and the exports stay in the work folder for a look.
set -uo pipefail
vst3_dir="$1"
class="$2"
work="$3"
seconds="${4:-3}"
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

# Headless Ardour finds VST3 bundles in ~/.vst3, but only those its scanner
# has cached under the very path it will load them from.
mkdir -p "$HOME/.vst3"
ln -s "$(cd "$bundle" && pwd)" "$HOME/.vst3/ORVANE $class.vst3"
LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 60 "$scanner" -f -q "$HOME/.vst3/ORVANE $class.vst3" \
    || { echo "FAIL: Ardour's scanner rejected $bundle"; exit 1; }

failed=0
run_lua() { # <log> <script> <args...>
    local log="$1"; shift
    timeout --kill-after=10 180 "$lua" "$@" </dev/null >"$log" 2>&1
    local rc=$?
    grep -v -e '^MIDI Clock' -e '^MTC in' "$log"
    if grep -q '^FAIL:' "$log" || ! grep -q '^RESULT: PASS' "$log"; then
        echo "FAIL: $(basename "$1") failed (exit $rc, log $log)"
        failed=1
    fi
}

# Recording in headless Ardour sometimes misses its take under load (its own
# capture thread); the session is built afresh up to three times.
record() {
echo "== session"
for attempt in 1 2 3; do
    failed=0
    rm -rf "$work/session"
    run_lua "$work/session.log" "$here/plugin-session.lua" "$here/plugin-cases.lua" "$class" "$work/session" "$seconds"
    [ $failed -eq 0 ] && break
    [ $attempt -lt 3 ] && echo "retrying the session (attempt $((attempt + 1)))"
done
[ $failed -eq 0 ]
}

export_and_check() {
# Ardour 7.3's export tears down its graph racily and sometimes aborts in
# its own code, with or without any plug-in, or hangs; a death by signal or
# a timeout is retried.
echo "== export"
for snapshot in "$work"/session/*.ardour; do
    snap="$(basename "$snapshot" .ardour)"
    [ "$snap" = "$name" ] && continue
    for attempt in 1 2 3 4; do
        timeout --kill-after=5 30 "$exporter" -b float -o "$work/export/$snap.wav" \
            "$work/session" "$snap" </dev/null >"$work/export/$snap.log" 2>&1
        rc=$?
        [ $rc -lt 128 ] && [ $rc -ne 124 ] && break
        echo "Ardour's exporter died (exit $rc) on '$snap', attempt $attempt:"
        tail -n 3 "$work/export/$snap.log"
    done
    if [ $rc -ne 0 ] || ! grep -q '^\* Done' "$work/export/$snap.log"; then
        cat "$work/export/$snap.log"
        echo "FAIL: export of '$snap' failed (exit $rc)"
        return 1
    fi
    echo "exported $snap"
done

echo "== check"
run_lua "$work/check.log" "$here/plugin-check.lua" "$here/plugin-cases.lua" "$class" "$work/export"
[ $failed -eq 0 ]
}

# An export that Ardour damaged (see plugin-check.lua) is made again, up to
# three times, the damaged files kept beside for a look. A take that still
# comes out damaged, or whose sine the backend pitched too high for the
# cases, is recorded again, up to five takes. Any other failure stands.
for take in 1 2 3 4 5; do
    record || exit 1
    for round in 1 2 3; do
        rm -f "$work/check.log"
        export_and_check && { echo "PASS: $class works in a headless Ardour session"; exit 0; }
        if grep -q '^UNSUITABLE TAKE' "$work/check.log" 2>/dev/null; then
            echo "the backend's sine is too high for the cases: recording again"
            break
        fi
        grep -q '^DAMAGED TAKE' "$work/check.log" 2>/dev/null || exit 1
        kept="$work/export.damaged-$take-$round"
        rm -rf "$kept" && mv "$work/export" "$kept" && mkdir -p "$work/export"
        echo "Ardour's export came out damaged (kept in $kept): exporting again"
    done
    rm -rf "$work/export" && mkdir -p "$work/export"
done
exit 1
