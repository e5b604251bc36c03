#!/usr/bin/env bash
# Starts the standalone application twice side by side on the current display,
# waits for both windows, asks both to quit (SIGINT, JUCE's keyboard break; on
# Windows a close request to each window) and checks they exit cleanly and
# leave their settings behind.
# Usage: run-standalone.sh <path to TAMSEL> [runner, e.g. wine for TAMSEL.exe].
# Exit 77 (skipped) without a display.
set -u
app="$1"
runner="${2:-}"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
xdpyinfo >/dev/null 2>&1 || { echo "display $DISPLAY not reachable: skipped"; exit 77; }

home="$(mktemp -d)"
# Under wine the settings land in the prefix's user profile, whatever HOME is.
settings_root="$home"
if [ -n "$runner" ]; then
    settings_root="${WINEPREFIX:-$HOME/.wine}/drive_c/users"
    find "$settings_root" -name 'Tamsel.settings' -delete 2>/dev/null
fi
pids=()
cleanup() { for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$home"; }
trap cleanup EXIT

for i in 1 2; do
    HOME="$home" XDG_CONFIG_HOME="$home/.config" $runner "$app" >"$home/out$i.log" 2>&1 &
    pids+=($!)
done

# Windows titled "Tamsel" that belong to one of our two processes.
window_ids() {
    local id pid
    for id in $(xwininfo -root -tree 2>/dev/null | grep '"Tamsel": (' | awk '{print $1}'); do
        pid="$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{print $NF}')"
        for p in "${pids[@]}"; do [ "$pid" = "$p" ] && echo "$id"; done
    done
}
windows() { window_ids | wc -l; }
for _ in $(seq 300); do
    [ "$(windows)" -ge 2 ] && break
    sleep 0.1
done
count="$(windows)"
[ "$count" -ge 2 ] || { echo "expected a window titled Tamsel from each process, saw $count"; cat "$home"/out*.log; exit 1; }

for p in "${pids[@]}"; do
    kill -0 "$p" 2>/dev/null || { echo "process $p ended early"; exit 1; }
done
# A window that is still starting up may miss the close request: asked again
# every two seconds.
ask_to_quit() {
    if [ -n "$runner" ]; then
        for id in $(window_ids); do wmctrl -i -c "$id"; done
    else
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && kill -INT "$p"; done
    fi
}
ask_to_quit

status=0
for p in "${pids[@]}"; do
    for i in $(seq 100); do
        kill -0 "$p" 2>/dev/null || break
        [ -n "$runner" ] && [ $((i % 20)) -eq 0 ] && ask_to_quit
        sleep 0.1
    done
    if kill -0 "$p" 2>/dev/null; then
        echo "process $p did not quit within 10 s"; status=1
    else
        wait "$p"; rc=$?
        [ "$rc" -eq 0 ] || { echo "process $p exited with $rc"; cat "$home"/out*.log; status=1; }
    fi
done

settings="$(find "$settings_root" -name 'Tamsel.settings' | head -n 1)"
[ -n "$settings" ] || { echo "no Tamsel.settings written"; status=1; }
if [ -n "$settings" ]; then
    for key in windowX windowY shouldMuteInput; do
        grep -q "name=\"$key\"" "$settings" || { echo "settings lack $key"; status=1; }
    done
fi
[ "$status" -eq 0 ] && echo "two instances opened and quit cleanly"
exit "$status"
