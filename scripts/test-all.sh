#!/usr/bin/env bash
# Every test stage, as CI runs them: the Linux suite (and its ThreadSanitizer
# pass), the Windows build's suite under wine, the AddressSanitizer + UBSan
# pass and the fuzz targets. Builds what each needs first.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/test.sh"
bash "$here/build-windows.sh"
bash "$here/test-windows.sh"
bash "$here/test-sanitizers.sh"
bash "$here/fuzz.sh"
