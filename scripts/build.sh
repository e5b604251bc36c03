#!/usr/bin/env bash
# Installs what is missing, builds every deliverable in Release, installs the
# VST3 bundles into ~/.vst3, where Linux hosts look for them, and cross-builds
# the Windows deliverables into build-win/.
set -euo pipefail
source "$(dirname "$0")/configure.sh"

"$here/scripts/deps.sh"
orvane_build "$build"

dest="${VST3_DIR:-$HOME/.vst3}"
mkdir -p "$dest"
for bundle in "$build"/artefacts/VST3/*.vst3; do
    [ -e "$bundle" ] || continue
    rm -rf "$dest/$(basename "$bundle")"
    cp -r "$bundle" "$dest/"
    echo "installed $(basename "$bundle") into $dest"
done

"$here/scripts/build-windows.sh"
