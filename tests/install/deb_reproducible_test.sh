#!/bin/sh
# The package is reproducible: the last commit, cloned into two folders of different names and
# built with make deb in each, gives the same .deb byte for byte.
#   deb_reproducible_test.sh [REPOSITORY]
set -u
repo=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/deb-repro.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for side in first second-build; do
    git clone -q --no-hardlinks "$repo" "$tmp/$side" || exit 1
    if ! make -C "$tmp/$side" deb >"$tmp/$side.log" 2>&1; then
        tail -n 30 "$tmp/$side.log"
        echo "FAIL: make deb in $tmp/$side"
        exit 1
    fi
done
a=$(ls "$tmp"/first/build/deb/*.deb)
b=$(ls "$tmp"/second-build/build/deb/*.deb)
if cmp -s "$a" "$b"; then
    echo "package: $(basename "$a") is the same from both builds"
    exit 0
fi
echo "FAIL: two builds of $(git -C "$repo" rev-parse --short HEAD) give different packages"
for f in "$a" "$b"; do dpkg-deb -c "$f" | md5sum; done
exit 1
