#!/usr/bin/env bash
# The test executables share one JUCE library; every bundle they load carries
# its own copy, hidden. Fails when a bundle imports a symbol that library
# defines: the loader would bind the bundle to the host's JUCE.
#   check-bundle-imports.sh <shared JUCE library> <bundle folder>
set -euo pipefail
library="$1" folder="$2"
defined="$(mktemp)"
trap 'rm -f "$defined"' EXIT
nm -D --defined-only "$library" | awk '{ print $NF }' | sed 's/@.*//' | sort -u >"$defined"
[ -s "$defined" ] || { echo "$library defines no symbols"; exit 1; }
status=0 count=0
for module in "$folder"/*.vst3/Contents/x86_64-linux/*.so; do
    [ -e "$module" ] || continue
    count=$((count + 1))
    shared="$(nm -D --undefined-only "$module" | awk '{ print $NF }' | sed 's/@.*//' | sort -u | comm -12 - "$defined")"
    if [ -n "$shared" ]; then
        echo "$(basename "$module") imports what $(basename "$library") defines:"
        echo "$shared" | head -n 20
        status=1
    fi
done
[ "$count" -gt 0 ] || { echo "no bundles in $folder"; exit 1; }
[ "$status" -ne 0 ] || echo "$count bundles import nothing of $(basename "$library")"
exit $status
