#!/usr/bin/env bash
# Runs a headless Ardour session script against one built bundle, with Ardour's
# home, config and plug-in cache in a scratch folder.
#   render-session.sh <VST3 folder> <class name> <session script> <work folder>
# The script gets the work folder; the exported WAVs stay there for a look.
set -uo pipefail
vst3_dir="$1"
class="$2"
script="$3"
work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
scanner="${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}"
lua="${ARDOUR_LUA:-$(command -v ardour7-lua)}"

bundle="$vst3_dir/ORVANE $class.vst3"
[ -d "$bundle" ] || { echo "FAIL: bundle not built: $bundle"; exit 1; }
[ -x "$scanner" ] && [ -n "$lua" ] || { echo "FAIL: Ardour not installed (Debian package 'ardour')"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
home="$(mktemp -d "${TMPDIR:-/tmp}/orvane-ardour.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
unset ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH

# Ardour finds VST3 bundles in ~/.vst3 but, headless, only those its scanner
# has cached under the very path it will load them from.
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7/export"
ln -s "$(cd "$bundle" && pwd)" "$HOME/.vst3/ORVANE $class.vst3"
cp "$here"/export/orvane-float.* "$XDG_CONFIG_HOME/ardour7/export/"
LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 60 "$scanner" -f -q "$HOME/.vst3/ORVANE $class.vst3" \
    || { echo "FAIL: Ardour's scanner rejected $bundle"; exit 1; }

timeout --kill-after=10 240 "$lua" "$script" "$work" </dev/null >"$work/session.log" 2>&1
rc=$?
cat "$work/session.log"
echo "----"
[ $rc -eq 124 ] && { echo "FAIL: Ardour session timed out"; exit 1; }
if grep -q '^FAIL:' "$work/session.log" || ! grep -q '^RESULT: PASS' "$work/session.log"; then
    echo "FAIL: session checks failed (ardour7-lua exit $rc; log and exports in $work)"
    exit 1
fi
echo "PASS: $class works in a headless Ardour session"
