#!/usr/bin/env bash
# Installs what is missing, builds every deliverable in Release and installs
# the VST3 bundles into ~/.vst3, where Linux hosts look for them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$here/build}"

"$here/scripts/deps.sh"
export CCACHE_SLOPPINESS=time_macros
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" --parallel "$(nproc)"

dest="${VST3_DIR:-$HOME/.vst3}"
mkdir -p "$dest"
for bundle in "$build"/artefacts/VST3/*.vst3; do
    [ -e "$bundle" ] || continue
    rm -rf "$dest/$(basename "$bundle")"
    cp -r "$bundle" "$dest/"
    echo "installed $(basename "$bundle") into $dest"
done
