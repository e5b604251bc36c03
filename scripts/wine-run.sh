#!/usr/bin/env bash
# Runs one Windows program of the cross build under wine64: CTest's emulator
# for the Windows tests. scripts/test-windows.sh prepares the prefix (fonts,
# registry) and the display and exports them; run by hand it falls back to
# the prefix inside build-win.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-${ORVANE_WIN_BUILD_DIR:-$here/build-win}/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINELOADER="${WINELOADER:-/usr/lib/wine/wine64}"
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec "$WINELOADER" "$@"
