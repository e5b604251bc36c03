#!/usr/bin/env bash
# Checks the cross-built Windows artefacts from the outside, with mingw's
# objdump and icoutils' wrestool, on the build machine:
#
#   check-artefacts.sh <artefacts folder> installer-imports | installer-resources
#                                          | tamsel-imports | tamsel-resources
#                                          | bundles | stripped [<source folder>]
set -uo pipefail
artefacts="$1"
check="$2"
source_dir="${3:-}"
objdump=x86_64-w64-mingw32-objdump
installer="$artefacts/Installer/ORVANE Installer.exe"
tamsel="$artefacts/Standalone/TAMSEL.exe"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Windows' KnownDLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session
# Manager\KnownDLLs on Windows 10 and 11, x64) and ntdll: the only DLLs the
# loader never looks for beside the program.
known_dlls=" advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 msctf
    msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32 wldap32
    wow64 wow64win ws2_32 "
# Further Windows system DLLs the plug-ins and TAMSEL may import.
system_dlls="$known_dlls version winmm wininet wsock32 dxgi "

static_imports() { "$objdump" -p "$1" | awk '/DLL Name:/ { print tolower($3) }'; }

exports() { "$objdump" -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[ *[0-9]+\]/ { print $3 }'; }

subsystem() { "$objdump" -p "$1" | awk '/^Subsystem/ { print $2 }'; }

# The text of a resource; UTF-16 version strings come out as plain text.
resource_text() { wrestool -x --raw "${@:2}" "$1" | tr -d '\000'; }

require_file() {
    [ -f "$1" ] || { fail "missing $1"; return 1; }
}

check_imports_in() {
    local file="$1" allowed="$2" what="$3" dll
    for dll in $(static_imports "$file"); do
        case "$allowed" in
            *" ${dll%.dll} "*) ;;
            *) fail "$(basename "$file") imports $dll, not $what" ;;
        esac
    done
}

# A program started from a download folder imports only KnownDLLs and starts
# in the entry point that limits library searches to System32 before the C
# runtime runs. The shipped file is stripped: the symbols are in its debug
# file beside the build.
check_system32_only() {
    local file="$1" symbols_of="$1" base rva entry symbols
    [ -n "$(static_imports "$file")" ] || fail "no import table read from $(basename "$file")"
    check_imports_in "$file" "$known_dlls" "a KnownDLL: it would be looked up beside $(basename "$file") first"
    [ -f "$(dirname "$artefacts")/debug/$(basename "$file").debug" ] && symbols_of="$(dirname "$artefacts")/debug/$(basename "$file").debug"
    read -r base rva < <("$objdump" -p "$file" | awk '/^ImageBase/ { b = $2 } /^AddressOfEntryPoint/ { e = $2 } END { print b, e }')
    entry="$(printf "%016x" $((0x$base + 0x$rva)))"
    symbols="$(x86_64-w64-mingw32-nm "$symbols_of")"
    grep -qi "^$entry T orvaneSystem32Entry$" <<<"$symbols" ||
        fail "the entry point of $(basename "$file") is not orvaneSystem32Entry"
}

check_manifest() {
    local file="$1" level="$2" manifest
    manifest="$(resource_text "$file" --type=24 --name=1)"
    grep -q "requestedExecutionLevel level=\"$level\" uiAccess=\"false\"" <<<"$manifest" ||
        fail "$(basename "$file"): manifest does not request $level with uiAccess false"
    grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
        fail "$(basename "$file"): manifest does not depend on common controls 6.0.0.0"
}

# check_version FILE KEY=VALUE...: the version block's strings, in the US
# English / code page 1252 table, and the binary file version 0.2.0.0.
check_version() {
    local file="$1" text pair
    shift
    text="$(resource_text "$file" --type=16)"
    grep -qi "040904E4" <<<"$text" || fail "$(basename "$file"): no 040904E4 string table"
    for pair in "$@"; do
        grep -q "${pair%%=*}${pair#*=}" <<<"$text" || fail "$(basename "$file"): version string ${pair%%=*} is not \"${pair#*=}\""
    done
    # VS_FIXEDFILEINFO: signature 0xFEEF04BD, then FileVersionMS = 2
    # (0.2) and FileVersionLS = 0x00000000 (.0.0), little-endian.
    local bytes
    bytes="$(wrestool -x --raw --type=16 "$file" | od -An -tx1 -v | tr -d ' \n')"
    grep -q "bd04effe000001000200000000000000" <<<"$bytes" ||
        fail "$(basename "$file"): binary file version is not 0.2.0.0"
    # Then product version 0.2.0.0, flags mask and flags, file OS
    # VOS_NT_WINDOWS32 and file type VFT_APP.
    grep -q "bd04effe0000010002000000000000000200000000000000[0-9a-f]\{16\}0400040001000000" <<<"$bytes" ||
        fail "$(basename "$file"): product version, file OS or file type is not 0.2.0.0, VOS_NT_WINDOWS32, VFT_APP"
    # VarFileInfo's Translation: language 0x0409, code page 0x04E4.
    grep -q "0904e404" <<<"$bytes" || fail "$(basename "$file"): no translation 0x0409 / 0x04E4"
}

# An icon group holds 16, 32 and 48 px 32-bit images and a 256 px PNG one.
check_icon_group() {
    local file="$1" name="$2" ico sizes
    ico="$(mktemp)"
    if ! wrestool -x --type=14 --name="$name" -o "$ico" "$file" 2>/dev/null || [ ! -s "$ico" ]; then
        fail "$(basename "$file"): no icon group $name"
        rm -f "$ico"
        return
    fi
    sizes="$(icotool -l "$ico" | sed -E 's/.*--width=([0-9]+).*--bit-depth=([0-9]+).*/\1x\2/' | sort -n | tr '\n' ' ')"
    [ "$sizes" = "16x32 32x32 48x32 256x32 " ] || fail "$(basename "$file"): $name holds $sizes"
    # The 256 px entry (width byte 0) must point at PNG data.
    local count i entry width offset
    count=$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')
    for ((i = 0; i < count; i++)); do
        entry=$((6 + 16 * i))
        width=$(od -An -tu1 -j$entry -N1 "$ico" | tr -d ' ')
        [ "$width" = 0 ] || continue
        offset=$(od -An -tu4 -j$((entry + 12)) -N4 "$ico" | tr -d ' ')
        [ "$(od -An -tx1 -j"$offset" -N4 "$ico" | tr -d ' ')" = "89504e47" ] ||
            fail "$(basename "$file"): the 256 px image of $name is not a PNG"
    done
    rm -f "$ico"
}

case "$check" in
    installer-imports)
        require_file "$installer" || exit 1
        check_system32_only "$installer"
        ;;
    installer-resources)
        require_file "$installer" || exit 1
        [ "$(subsystem "$installer")" = 00000002 ] || fail "the installer is not a GUI program"
        check_manifest "$installer" requireAdministrator
        check_version "$installer" CompanyName=ORVANE "FileDescription=ORVANE Installer" \
            "ProductName=ORVANE Installer" FileVersion=0.2.0 ProductVersion=0.2.0
        check_icon_group "$installer" IDI_ICON1
        check_icon_group "$installer" IDI_ICON2
        ;;
    tamsel-resources)
        require_file "$tamsel" || exit 1
        [ "$(subsystem "$tamsel")" = 00000002 ] || fail "TAMSEL is not a GUI program"
        check_manifest "$tamsel" asInvoker
        check_version "$tamsel" CompanyName=ORVANE "FileDescription=ORVANE Tamsel" \
            "ProductName=ORVANE Tamsel" FileVersion=0.2.0 ProductVersion=0.2.0
        check_icon_group "$tamsel" IDI_ICON1
        check_icon_group "$tamsel" IDI_ICON2
        ;;
    tamsel-imports)
        require_file "$tamsel" || exit 1
        check_system32_only "$tamsel"
        ;;
    stripped)
        exec bash "$(dirname "$0")/../installer/check-stripped.sh" "$artefacts" "$source_dir"
        ;;
    bundles)
        count=0
        for name in Wendro Nubrel Krevin Doskel Pirrow Lunvik Marnet Hobrin Yarrel Jaskow Vorrin Tamsel; do
            module="$artefacts/VST3/ORVANE $name.vst3/Contents/x86_64-win/ORVANE $name.vst3"
            require_file "$module" || continue
            count=$((count + 1))
            got="$(exports "$module" | sort | tr '\n' ' ')"
            [ "$got" = "ExitDll GetPluginFactory InitDll " ] || fail "ORVANE $name.vst3 exports: $got"
            check_imports_in "$module" "$system_dlls" "a Windows system DLL"
            extra="$(find "$artefacts/VST3/ORVANE $name.vst3" -iname '*.dll')"
            [ -z "$extra" ] || fail "ORVANE $name.vst3 carries DLLs: $extra"
        done
        echo "checked $count bundles"
        ;;
    *)
        echo "unknown check $check" >&2
        exit 2
        ;;
esac

[ "$failures" -eq 0 ] && echo "ok: $check" && exit 0
exit 1
