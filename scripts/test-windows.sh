#!/usr/bin/env bash
# Runs the test suite on the Windows build of scripts/build-windows.sh under
# wine64, then installs that build with the installer's --install into the
# same wine prefix: stage "windows". Closes with the stage line and
# "N passed, N failed"; exits non-zero on any failure. The Ardour tests and
# the ThreadSanitizer pass stay Linux-only. ctest's console is kept in
# build-win/Testing/wine/ctest.log (failed tests run again: ctest.log.again).
#
# Everything runs in a wine prefix of its own inside the build folder, under
# a display of its own (Xvfb + openbox). Without a display wine creates no
# window at all, not even JUCE's hidden message window, so no timer fires and
# no posted message arrives; and JUCE 7.0.5 crashes when its Direct2D/DXGI
# set-up finds no display. Wine has no "Segoe UI": Lato stands in for it.
#
# Every test has a hard timeout (CTest's). No test passes by a second run: a
# test that fails and then passes is a flake and fails the stage. The one
# second chance is for a hang of wine itself: a test that timed out before
# its output reached "[ RUN      ]" never entered a test body (nothing of
# ours was on its stack past start-up), and it runs once more, alone, named
# in the stage line. The installer check has the same rule: only a timeout
# before it printed anything is run again.
#
#   scripts/test-windows.sh [ctest options...]
# ORVANE_TEST_JOBS limits the parallel tests (default: what memory allows).
set -euo pipefail
source "$(dirname "$0")/configure.sh"

orvane_stage_begin windows
win_build="${ORVANE_WIN_BUILD_DIR:-$here/build-win}"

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

orvane_start_xvfb "$log/xvfb.log"
orvane_on_exit '"$wineserver" -k 2>/dev/null || true'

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

# The suite.
wine_hang() {
    [ "$1" = Timeout ] && [ "$2" = 0 ] && echo "wine hung before the test started"
    true
}
stage_second_chance=wine_hang
stage_quiet=1
stage_test_jobs="$(orvane_test_jobs heavy)"
orvane_ctest_stage "$win_build" "$log/ctest.log" --parallel "$stage_test_jobs" -LE ardour "$@" || true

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
    if [ "$rc" -eq 124 ] && [ ! -s "$out" ]; then return 2; fi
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
install_rc=0
install_check || install_rc=$?
if [ "$install_rc" -eq 0 ]; then
    orvane_stage_pass
elif [ "$install_rc" -eq 2 ]; then
    echo "installer: wine hung before the installer printed anything; running it once more"
    if install_check; then
        orvane_stage_retry installer "wine hung before it printed anything"
    else
        orvane_stage_fail installer "wine hung before it printed anything, and it failed again"
    fi
else
    orvane_stage_fail installer
fi

stage_status=0
orvane_stage_end || stage_status=1
echo "$stage_passed passed, $stage_failed failed"
exit $stage_status
