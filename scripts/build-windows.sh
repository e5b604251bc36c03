#!/usr/bin/env bash
# Cross-builds every deliverable for 64-bit Windows into build-win/ (or
# $ORVANE_WIN_BUILD_DIR) with Debian's mingw-w64: the twelve VST3 bundles,
# TAMSEL.exe, "ORVANE Installer.exe" and the test executables.
#
# Installs what is missing (idempotent). Debian ships no Windows builds of the
# codecs JUCE reads images and audio with, nor of googletest, so they are
# cross-built from Debian's own source packages into a cache folder
# ($ORVANE_MINGW_DEPS_DIR, default ~/.cache/orvane/mingw), one prefix per
# source version: a second run rebuilds none of them.
#
#   scripts/build-windows.sh [cmake options...] [-- build options...]
# ORVANE_JOBS limits the parallel jobs (default: what free memory allows).
set -euo pipefail
source "$(dirname "$0")/configure.sh"

win_build="${ORVANE_WIN_BUILD_DIR:-$here/build-win}"
deps_root="${ORVANE_MINGW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/mingw}"
toolchain="$here/cmake/OrvaneMingwToolchain.cmake"
jobs="$(orvane_build_jobs plain)"
# Bumped when a recipe below changes, so cached prefixes are rebuilt.
recipe=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(
    build-essential cmake ninja-build pkg-config ccache dpkg-dev
    juce-modules-source juce-tools
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    icoutils
    lame
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# apt-get source needs deb-src entries; mirror the bookworm deb entries.
have_deb_src() {
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
    grep -qsiE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if ! have_deb_src; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/orvane-deb-src.sources >/dev/null
    elif grep -qsE '^deb[[:space:]].*bookworm' /etc/apt/sources.list; then
        grep -E '^deb[[:space:]].*bookworm' /etc/apt/sources.list | sed -E 's/^deb[[:space:]]/deb-src /' |
            $sudo tee /etc/apt/sources.list.d/orvane-deb-src.list >/dev/null
    else
        echo "deb-src http://deb.debian.org/debian bookworm main" |
            $sudo tee /etc/apt/sources.list.d/orvane-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
fi

# The source versions apt knows for a package, newest first. A mirror may
# list a version it no longer serves, so the callers try them in order.
source_versions() {
    local versions
    versions="$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }')"
    if [ -z "$versions" ]; then
        $sudo apt-get update -qq
        versions="$(apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }')"
    fi
    sort -u <<<"$versions" | sort -rV
}

mkdir -p "$deps_root"
exec 9>"$deps_root/.lock"
flock 9

prefixes=()
# Folds Requires.private into Requires and Libs.private into Libs: the
# libraries are static, so their users need the whole chain.
flatten_pkgconfig() {
    local pc
    for pc in "$1"/lib/pkgconfig/*.pc; do
        [ -f "$pc" ] || continue
        awk '
            /^Requires\.private:/ { sub(/^Requires\.private:[ \t]*/, ""); rp = rp " " $0; next }
            /^Libs\.private:/     { sub(/^Libs\.private:[ \t]*/, ""); lp = lp " " $0; next }
            { lines[n++] = $0 }
            END {
                for (i = 0; i < n; i++) {
                    line = lines[i]
                    if (line ~ /^Requires:/) { line = line rp; rp = ""; seenR = 1 }
                    if (line ~ /^Libs:/) { line = line lp; lp = "" }
                    print line
                }
                if (rp != "") print "Requires:" rp
            }' "$pc" >"$pc.new"
        mv "$pc.new" "$pc"
    done
}

# build_dep SOURCE-PACKAGE KEY-SUFFIX [cmake options...]: cross-builds and
# installs one source package into its own cached prefix, named after its
# version (left in dep_version) and appended to prefixes.
build_dep() {
    local package="$1" extra_key="$2"
    shift 2
    local versions version prefix work
    versions="$(source_versions "$package")"
    [ -n "$versions" ] || { echo "no source package $package" >&2; exit 1; }
    for version in $versions; do
        prefix="$deps_root/${package}_${version#*:}${extra_key}_r${recipe}"
        if [ -f "$prefix/.complete" ]; then
            dep_version="${version#*:}"
            prefixes+=("$prefix")
            return 0
        fi
    done

    work="$deps_root/work/$package"
    for version in $versions; do
        rm -rf "$work"
        mkdir -p "$work"
        if (cd "$work" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1); then
            break
        fi
        version=""
    done
    [ -n "$version" ] || { echo "could not fetch the source of $package" >&2; exit 1; }
    dep_version="${version#*:}"
    prefix="$deps_root/${package}_${dep_version}${extra_key}_r${recipe}"
    echo "cross-building $package $version"
    (cd "$work" && dpkg-source -x ./*.dsc src >/dev/null 2>&1)

    local list
    list="$(IFS=';'; echo "${prefixes[*]}")"
    rm -rf "$prefix"
    # An absolute library folder: libjpeg-turbo resolves a relative one
    # against the wrong folder.
    cmake -S "$work/src" -B "$work/build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVANE_MINGW_PREFIXES="$list" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/configure.log"
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log"
    cmake --install "$work/build" >/dev/null
    ls "$prefix"/lib/*.a >/dev/null
    dep_fixups "$package" "$work/src" "$prefix"
    flatten_pkgconfig "$prefix"
    touch "$prefix/.complete"
    prefixes+=("$prefix")
    rm -rf "$work"
}

dep_fixups() {
    local package="$1" src="$2" prefix="$3"
    case "$package" in
        libjpeg-turbo)
            # JUCE includes jpeglib.h inside its own namespace after
            # <windows.h>, so the rpcndr.h guard would leave it without
            # `boolean`. Declared unconditionally: same type, same ABI.
            sed -i -E '/^#ifndef __RPCNDR_H__/,/^#endif/c\typedef unsigned char boolean;' "$prefix/include/jconfig.h"
            grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
            # JUCE reads the decoder's internals; not installed upstream.
            cp "$src/jpegint.h" "$prefix/include/"
            ;;
    esac
}

build_dep libogg "" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
ogg="_ogg$dep_version"
build_dep libvorbis "$ogg"
build_dep flac "$ogg" -DBUILD_TESTING=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF
build_dep libpng1.6 "" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build_dep libjpeg-turbo "" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
build_dep googletest "" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
flock -u 9

list="$(IFS=';'; echo "${prefixes[*]}")"
orvane_build "$win_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVANE_MINGW_PREFIXES="$list" \
    -DORVANE_BUILD_BENCH=OFF "$@"
