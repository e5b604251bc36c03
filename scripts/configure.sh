# Sourced by the other scripts: paths, one configure-and-build step, the jobs
# a machine can take, a virtual display and the stages' bookkeeping.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$here/build}"
export CCACHE_SLOPPINESS=time_macros
# Debug info names the build folder; a fresh clone still hits the cache.
export CCACHE_NOHASHDIR=true
# Paths relative to the checkout, so other clones and worktrees share hits.
export CCACHE_BASEDIR="$here"

source "$here/scripts/stage.sh"

# orvane_jobs MB-PER-JOB: as many jobs as MemAvailable holds at MB each, at
# most one a core (nproc honours taskset), at least one.
orvane_jobs() {
    local available cores jobs
    available="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)"
    cores="$(nproc)"
    jobs=$((available / $1))
    [ "$jobs" -le "$cores" ] || jobs="$cores"
    [ "$jobs" -ge 1 ] || jobs=1
    echo "$jobs"
}

# orvane_build_jobs heavy|plain: compilers one build starts: ORVANE_JOBS,
# else what free memory allows. An instrumented compile of JUCE's modules
# takes up to 2 GB, a plain one 1.2 GB.
# orvane_test_jobs heavy|plain: tests run side by side: ORVANE_TEST_JOBS,
# else about 1 GB a test process under a sanitizer (or wine), 500 MB otherwise.
orvane_build_jobs() { orvane_sized_jobs "${ORVANE_JOBS:-}" 2000 1200 "$1"; }
orvane_test_jobs() { orvane_sized_jobs "${ORVANE_TEST_JOBS:-}" 1000 500 "$1"; }
orvane_sized_jobs() {
    if [ -n "$1" ]; then
        echo "$1"
    elif [ "$4" = heavy ]; then
        orvane_jobs "$2"
    else
        orvane_jobs "$3"
    fi
}

# orvane_build DIR [cmake options...] [-- build options...]
orvane_build() {
    local dir="$1"; shift
    local configure=() options=() kind=plain
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    options=("$@")
    [[ " ${configure[*]} " =~ " -DORVANE_SANITIZER="[a-z] ]] && kind=heavy
    local jobs
    jobs="$(orvane_build_jobs "$kind")"
    echo "building $dir with $jobs jobs"
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${configure[@]}" || return
    cmake --build "$dir" --parallel "$jobs" "${options[@]}"
}

# orvane_start_xvfb LOG: a virtual display on a number nobody holds (Xvfb
# itself picks it, so two scripts starting at once never share one), with a
# window manager; DISPLAY is exported, both stop when the script exits. Fails
# loudly when Xvfb does not come up.
orvane_start_xvfb() {
    local log="$1" fifo number=""
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" >"$log" 2>&1 &
    orvane_xvfb_pid=$!
    orvane_on_exit 'kill "$orvane_xvfb_pid" 2>/dev/null || true'
    # The number arrives once the server accepts connections.
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ] || ! kill -0 "$orvane_xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start (log $log):" >&2
        cat "$log" >&2
        return 1
    fi
    export DISPLAY=":$number"
    xdpyinfo >/dev/null 2>&1 || { echo "display $DISPLAY does not answer" >&2; return 1; }
    openbox >"${log%.log}-openbox.log" 2>&1 &
    orvane_wm_pid=$!
    orvane_on_exit 'kill "$orvane_wm_pid" 2>/dev/null || true'
}

# orvane_display: a virtual display when none is set.
orvane_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    mkdir -p "$build"
    orvane_start_xvfb "$build/xvfb.log"
}
