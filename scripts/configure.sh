# Sourced by the other scripts: paths and one configure-and-build step.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$here/build}"
export CCACHE_SLOPPINESS=time_macros
# Debug info names the build folder; a fresh clone still hits the cache.
export CCACHE_NOHASHDIR=true
# Paths relative to the checkout, so other clones and worktrees share hits.
export CCACHE_BASEDIR="$here"

# orvane_build DIR [cmake options...] [-- build options...]
orvane_build() {
    local dir="$1"; shift
    local configure=() options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    options=("$@")
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${configure[@]}"
    cmake --build "$dir" --parallel "${ORVANE_JOBS:-$(nproc)}" "${options[@]}"
}
