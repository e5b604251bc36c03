#!/usr/bin/env bash
# Renders the bench signal through every bundle of this tree, with the AVX2
# forms on and off, and compares the bits with a reference folder (any
# difference fails).
#   bench/bitexact/bitexact.sh REF_DIR [COMMIT]
# With COMMIT and no REF_DIR yet, the reference is made first: COMMIT's
# bundles are built in REF_DIR.build and rendered by this tree's program.
set -euo pipefail
source "$(dirname "$0")/../../scripts/configure.sh"
ref="$(realpath -m "$1")"
commit="${2:-}"

# The VST3 target of every effect folder of a checkout.
plugin_targets() {
    sed -n 's/^ *orvane_add_plugin *( *\([A-Za-z0-9]*\).*/\1_VST3/p' "$1"/plugins/*/CMakeLists.txt
}

orvane_build "$build" -- --target orvane_bitexact $(plugin_targets "$here")

if [ ! -d "$ref" ]; then
    [ -n "$commit" ] || { echo "no reference folder $ref and no commit to make it from" >&2; exit 2; }
    src="$ref.build/src"
    rm -rf "$src" && mkdir -p "$src"
    git -C "$here" archive "$commit" | tar -x -C "$src"
    (
        here="$src"
        export CCACHE_BASEDIR="$src"
        orvane_build "$ref.build" -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF \
            -- --target $(plugin_targets "$src")
    )
    "$build/bench/bitexact/orvane_bitexact" --vst3 "$ref.build/artefacts/VST3" --out "$ref"
fi

rm -rf "$build/bitexact" "$build/bitexact-baseline"
"$build/bench/bitexact/orvane_bitexact" --out "$build/bitexact"
"$build/bench/bitexact/orvane_bitexact" --compare "$ref" "$build/bitexact"
# The same with the AVX2 forms off.
ORVANE_SIMD=baseline "$build/bench/bitexact/orvane_bitexact" --out "$build/bitexact-baseline"
"$build/bench/bitexact/orvane_bitexact" --compare "$ref" "$build/bitexact-baseline"
