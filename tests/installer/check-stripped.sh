#!/usr/bin/env bash
# Checks that every binary the installer ships (the twelve modules, TAMSEL and
# the installer, as they stand in an artefacts folder, Linux or Windows) is
# stripped: no debug sections, no symbol table, no path of the build or the
# source folder in it, and a .gnu_debuglink naming its debug file, which the
# build keeps in <build>/debug.
#
#   check-stripped.sh <artefacts folder> [<source folder>]
set -uo pipefail
artefacts="$(cd "$1" && pwd)"
build="$(dirname "$artefacts")"
source_dir="${2:-}"
debug="$build/debug"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

binaries=()
for name in Wendro Nubrel Krevin Doskel Pirrow Lunvik Marnet Hobrin Yarrel Jaskow Vorrin Tamsel; do
    for module in "$artefacts/VST3/ORVANE $name.vst3/Contents/x86_64-linux/ORVANE $name.so" \
        "$artefacts/VST3/ORVANE $name.vst3/Contents/x86_64-win/ORVANE $name.vst3"; do
        [ -f "$module" ] && binaries+=("$module")
    done
done
for program in "$artefacts/Standalone/TAMSEL" "$artefacts/Standalone/TAMSEL.exe" \
    "$artefacts/Installer/ORVANE Installer" "$artefacts/Installer/ORVANE Installer.exe"; do
    [ -f "$program" ] && binaries+=("$program")
done
[ "${#binaries[@]}" -eq 14 ] || fail "found ${#binaries[@]} shipped binaries in $artefacts, not 14"

for file in "${binaries[@]}"; do
    name="$(basename "$file")"
    # The tools of the binary's own format.
    if [ "$(head -c 2 "$file")" = "MZ" ]; then
        tools=x86_64-w64-mingw32-
    else
        tools=""
    fi
    sections="$("${tools}objdump" -h "$file" | awk '$1 ~ /^[0-9]+$/ { print $2 }')"
    [ -n "$sections" ] || { fail "$name: no sections read"; continue; }
    grep -qE '^\.z?debug' <<<"$sections" && fail "$name carries debug sections: $(grep -E '^\.z?debug' <<<"$sections" | tr '\n' ' ')"
    symbols="$("${tools}nm" "$file" 2>&1)"
    grep -q "no symbols" <<<"$symbols" || fail "$name carries a symbol table"
    for path in "$build" "$source_dir"; do
        [ -n "$path" ] && grep -qF "$path" "$file" && fail "$name names the folder $path"
    done
    if grep -qx '\.gnu_debuglink' <<<"$sections"; then
        # The section starts with the file name and its terminating zero.
        link="$("${tools}objdump" -s -j .gnu_debuglink "$file" | sed -nE 's/^ [0-9a-f]+ (.{35}).*/\1/p' | tr -d ' \n')"
        wanted="$(printf '%s' "$name.debug" | od -An -tx1 -v | tr -d ' \n')00"
        [[ "$link" == "$wanted"* ]] || fail "$name does not link the debug file $name.debug"
        [ -s "$debug/$name.debug" ] || fail "$name: no debug file $debug/$name.debug"
    else
        fail "$name has no .gnu_debuglink"
    fi
done

[ "$failures" -eq 0 ] && echo "ok: ${#binaries[@]} binaries stripped, debug files in $debug" && exit 0
exit 1
