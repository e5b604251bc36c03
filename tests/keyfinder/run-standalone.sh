#!/usr/bin/env bash
# Starts the standalone application twice side by side on the current display,
# waits for both windows, asks both to quit (SIGINT, JUCE's keyboard break) and
# checks they exit cleanly and leave their settings behind.
# Usage: run-standalone.sh <path to TAMSEL>. Exit 77 (skipped) without a display.
set -u
app="$1"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
xdpyinfo >/dev/null 2>&1 || { echo "display $DISPLAY not reachable: skipped"; exit 77; }

home="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$home"; }
trap cleanup EXIT

for i in 1 2; do
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/out$i.log" 2>&1 &
    pids+=($!)
done

# Windows titled "Tamsel" that belong to one of our two processes.
windows() {
    local n=0 id pid
    for id in $(xwininfo -root -tree 2>/dev/null | grep '"Tamsel": ("Tamsel"' | awk '{print $1}'); do
        pid="$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{print $NF}')"
        for p in "${pids[@]}"; do [ "$pid" = "$p" ] && n=$((n + 1)); done
    done
    echo "$n"
}
for _ in $(seq 150); do
    [ "$(windows)" -ge 2 ] && break
    sleep 0.1
done
count="$(windows)"
[ "$count" -ge 2 ] || { echo "expected a window titled Tamsel from each process, saw $count"; cat "$home"/out*.log; exit 1; }

for p in "${pids[@]}"; do
    kill -0 "$p" 2>/dev/null || { echo "process $p ended early"; exit 1; }
    kill -INT "$p"
done

status=0
for p in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$p" 2>/dev/null; then
        echo "process $p did not quit within 10 s"; status=1
    else
        wait "$p"; rc=$?
        [ "$rc" -eq 0 ] || { echo "process $p exited with $rc"; cat "$home"/out*.log; status=1; }
    fi
done
pids=()

settings="$(find "$home" -name 'Tamsel.settings' | head -n 1)"
[ -n "$settings" ] || { echo "no Tamsel.settings written"; status=1; }
if [ -n "$settings" ]; then
    for key in windowX windowY shouldMuteInput; do
        grep -q "name=\"$key\"" "$settings" || { echo "settings lack $key"; status=1; }
    done
fi
[ "$status" -eq 0 ] && echo "two instances opened and quit cleanly"
exit "$status"
