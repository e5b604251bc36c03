#!/usr/bin/env bash
# Runs the test suite on the Windows build of scripts/build-windows.sh under
# wine64, then installs that build with the installer's --install into the
# same wine prefix. Closes with "N passed, N failed"; exits non-zero on any
# failure. The Ardour tests and the ThreadSanitizer pass stay Linux-only.
#
# Everything runs in a wine prefix of its own inside the build folder, under
# a display of its own (Xvfb + openbox). Without a display wine creates no
# window at all, not even JUCE's hidden message window, so no timer fires and
# no posted message arrives; and JUCE 7.0.5 crashes when its Direct2D/DXGI
# set-up finds no display. Wine has no "Segoe UI": Lato stands in for it.
#
# A wine process now and then never ends: every test has a hard timeout
# (CTest's), and whatever fails or times out is run once more, logged.
#
#   scripts/test-windows.sh [ctest options...]
# ORVANE_JOBS limits the parallel tests (default: every core).
set -euo pipefail
source "$(dirname "$0")/configure.sh"

win_build="${ORVANE_WIN_BUILD_DIR:-$here/build-win}"
jobs="${ORVANE_JOBS:-$(nproc)}"

packages=(wine wine64 xvfb openbox x11-utils wmctrl fonts-lato)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$win_build/CTestTestfile.cmake" ] || {
    echo "no Windows build in $win_build: run scripts/build-windows.sh first" >&2
    exit 1
}

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX="$win_build/wine-prefix"
export WINEDEBUG=-all
export WINELOADER="$wine"
export WINEDLLOVERRIDES="mscoree,mshtml="
log="$win_build/Testing/wine"
mkdir -p "$log"

cleanup() {
    "$wineserver" -k 2>/dev/null || true
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    true
}
trap cleanup EXIT

# A display number nobody holds.
for n in $(seq 120 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$log/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$log/openbox.log" 2>&1 &
wm_pid=$!

# The prefix: booted once, then kept; its server stays up for the whole run.
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >"$log/wineboot.log" 2>&1
"$wineserver" -p 2>/dev/null || true # already up for this prefix
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/lato/Lato-{Regular,Italic,Bold,BoldItalic,Black,BlackItalic}.ttf "$fonts/"
cat >"$log/fonts.reg" <<'EOF'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Segoe UI"="Lato"
"Segoe UI Black"="Lato Black"
EOF
"$wine" regedit /S "$(cd "$log" && pwd)/fonts.reg" >/dev/null 2>&1

# The suite. Tests that failed or timed out get one more run.
start=$(date +%s)
failed_list="$win_build/Testing/Temporary/LastTestsFailed.log"
rm -f "$failed_list"
set +e
ctest --test-dir "$win_build" --parallel "$jobs" -LE ardour --output-on-failure "$@" >"$log/ctest.log" 2>&1
first=$?
set -e
grep -E "tests passed|\(Failed\)|\(Timeout\)|\(Skipped\)|Not Run|Exception" "$log/ctest.log" || true
total="$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "$log/ctest.log" | tail -n 1)"
[ -n "$total" ] || { cat "$log/ctest.log"; echo "ctest ran no tests"; echo "0 passed, 1 failed"; exit 1; }
skipped="$(grep -c '(Skipped)' "$log/ctest.log" || true)"
failed=0
if [ "$first" -ne 0 ] && [ ! -s "$failed_list" ]; then
    cat "$log/ctest.log"
    echo "ctest failed without naming a test"
    failed=1
elif [ "$first" -ne 0 ]; then
    echo "retrying once: $(cut -d: -f2 "$failed_list" | tr '\n' ' ')"
    set +e
    ctest --test-dir "$win_build" --rerun-failed --parallel "$jobs" -LE ardour --output-on-failure >"$log/ctest-retry.log" 2>&1
    retry=$?
    set -e
    if [ "$retry" -ne 0 ]; then
        cat "$log/ctest-retry.log"
        failed="$(wc -l <"$failed_list")"
    else
        echo "all passed on the second run"
    fi
fi
passed=$((total - skipped - failed))
echo "suite under wine: $((total - skipped)) run, $skipped skipped, $(($(date +%s) - start)) s"

# The installer's command line, as a user runs it from the unzipped download:
# bundles into C:\Program Files\Common Files\VST3, TAMSEL.exe into
# C:\Program Files\ORVANE.
install_check() {
    local download="$win_build/wine-download" out="$log/install.txt"
    local vst3="$WINEPREFIX/drive_c/Program Files/Common Files/VST3"
    local programs="$WINEPREFIX/drive_c/Program Files/ORVANE"
    rm -rf "$download" "$programs" "$vst3"/ORVANE\ *.vst3
    mkdir -p "$download/VST3"
    cp "$win_build/artefacts/Installer/ORVANE Installer.exe" "$win_build/artefacts/Standalone/TAMSEL.exe" "$download/"
    cp -r "$win_build"/artefacts/VST3/*.vst3 "$download/VST3/"

    local rc=0
    (cd "$download" && timeout 120 "$wine" "ORVANE Installer.exe" --install) 2>/dev/null | tr -d '\r' >"$out" || rc=$?
    [ "$rc" -eq 0 ] || { echo "--install exited with $rc"; cat "$out"; return 1; }
    [ "$(tail -n 1 "$out")" = "ORVANE installed" ] || { echo "--install ended without \"ORVANE installed\":"; cat "$out"; return 1; }
    [ "$(grep -cE '^.{28} installed$' "$out")" -eq 13 ] || { echo "expected 13 installed items:"; cat "$out"; return 1; }
    local bundle name
    for bundle in "$download"/VST3/*.vst3; do
        name="$(basename "$bundle")"
        cmp -s "$bundle/Contents/x86_64-win/$name" "$vst3/$name/Contents/x86_64-win/$name" ||
            { echo "$name is not in $vst3"; return 1; }
    done
    cmp -s "$download/TAMSEL.exe" "$programs/TAMSEL.exe" || { echo "TAMSEL.exe is not in $programs"; return 1; }
    echo "installed $(find "$download/VST3" -maxdepth 1 -name '*.vst3' | wc -l) bundles and TAMSEL.exe into the prefix's Program Files"
}
if install_check || { echo "installer: retrying once" && install_check; }; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
