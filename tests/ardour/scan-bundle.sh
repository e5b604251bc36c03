#!/usr/bin/env bash
# Runs Ardour's VST3 scanner on one built bundle, as Ardour does before it
# lists a plug-in, and checks the identity the scanner reports.
#   scan-bundle.sh <VST3 folder> <class name>
set -uo pipefail
vst3_dir="$1"
class="$2"
scanner="${ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}"

declare -A codes=(
    [Wendro]=Wndr [Nubrel]=Nbrl [Krevin]=Krvn [Doskel]=Dskl [Pirrow]=Prrw [Lunvik]=Lnvk
    [Marnet]=Mrnt [Hobrin]=Hbrn [Yarrel]=Yrrl [Jaskow]=Jskw [Vorrin]=Vrrn [Tamsel]=Tmsl)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

code="${codes[$class]:-}"
[ -n "$code" ] || { echo "FAIL: no plug-in code known for class '$class'"; exit 1; }
[ -x "$scanner" ] || { echo "FAIL: Ardour's VST3 scanner not found at $scanner (Debian package 'ardour')"; exit 1; }

bundle="$vst3_dir/ORVANE $class.vst3"
[ -d "$bundle" ] || { echo "FAIL: bundle not built: $bundle"; exit 1; }

# Keep Ardour's cache and config out of the real home.
home="$(mktemp -d "${TMPDIR:-/tmp}/orvane-scan.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
# JUCE in the scanned plug-in opens the X display, ":0.0" when DISPLAY is
# unset: without a display of the caller's the scan gets none.
export DISPLAY="${DISPLAY:-:none}"

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr 'a-f' 'A-F'; }
uid="ABCDEF019182FAEB$(hex Orvn)$(hex "$code")"

out="$(LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    timeout 60 "$scanner" -f -v "$bundle" 2>&1)"
rc=$?
echo "$out"
echo "----"
[ $rc -eq 0 ] || fail "scanner exited with $rc"

expect_line() { grep -qF -- "$1" <<<"$out" || fail "scanner output lacks: $1"; }
expect_line "FactoryInfo: 'ORVANE' "
expect_line "Class count: 2"
expect_line "Class: 0 '$class' 'Audio Module Class'"
expect_line "Skipping non-effect class: Component Controller Class"
expect_line "Found Plugin: $class"
grep -q '\[ERROR\]' <<<"$out" && fail "scanner reported an error"

info="$(grep -o '<VST3Info [^>]*>' <<<"$out")"
[ "$(grep -c . <<<"$info")" -eq 1 ] || fail "expected exactly one plug-in entry, got: $info"
attr() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" <<<"$info"; }
check_attr() {
    local got
    got="$(attr "$1")"
    [ "$got" = "$2" ] || fail "$1 is '$got', expected '$2'"
}
check_attr uid "$uid"
check_attr name "$class"
check_attr vendor ORVANE
check_attr category Fx
check_attr version 0.2.0
check_attr sdk-version "VST 3.7.2"
check_attr email ""
check_attr n_inputs 2
check_attr n_outputs 2
check_attr n_midi_inputs 0
check_attr n_midi_outputs 0
grep -qF "module=\"$bundle/Contents/x86_64-linux/ORVANE $class.so\"" <<<"$out" \
    || fail "module path is not '$bundle/Contents/x86_64-linux/ORVANE $class.so'"
ls "$XDG_CACHE_HOME"/ardour7/vst/*.v3i >/dev/null 2>&1 || fail "scanner wrote no cache file"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "PASS: Ardour lists $class by ORVANE, uid $uid"
