#!/bin/sh
# Starts a desk on a fresh copy of the demo data, so that the demo stays clean.
#   tools/run-desk.sh BUILD_DIR pelvaro|payorders
set -eu
build=$1
desk=$2
find_bin() { find "$build" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1; }
bin=$(find_bin "$desk")
if [ -z "$bin" ]; then
    echo "The $desk desk is not built yet. What runs so far:"
    echo "  every test:     make test"
    for t in paytool platform-demo; do
        p=$(find_bin "$t")
        [ -n "$p" ] && echo "  $t: $p"
    done
    exit 0
fi
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
work=$(mktemp -d "${TMPDIR:-/tmp}/desk-demo.XXXXXX")
gen=$(find_bin demo-data)
[ -n "$gen" ] && "$gen" "$work"
cd "$work"
echo "$desk works in $work (a fresh copy of the demo files)"
case "$desk" in
    pelvaro) file=DEMO.MIB ;;
    payorders) file=DEMO.PLA ;;
esac
status=0
"$bin" "$file" || status=$?
echo "$desk worked in $work; what was saved there stays"
exit $status
