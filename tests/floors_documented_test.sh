#!/bin/sh
# The floors as docs/architecture.md quotes them, against the build's list (floors.txt): the
# first block of the section "## Layers", top floor first, each line opening with the folders of
# one floor ("folder/ folder/"), then what lives there.
#   floors_documented_test.sh SOURCE_DIR FLOORS_FILE
set -eu
doc=$1/docs/architecture.md
floorsFile=$2
[ -s "$floorsFile" ] || { echo "$floorsFile: no list of floors"; exit 1; }

quoted=$(awk '
    /^## / { inLayers = ($0 == "## Layers") }
    inLayers && /^```/ { if (inBlock) exit; inBlock = 1; next }
    inBlock {
        line = ""
        for (i = 1; i <= NF && $i ~ /\/$/; i++) line = line (line == "" ? "" : " ") substr($i, 1, length($i) - 1)
        print line
    }' "$doc")
listed=$(awk '{ lines[NR] = $0 } END { for (i = NR; i >= 1; i--) print lines[i] }' "$floorsFile" |
    tr -s ' ' | sed 's/^ //; s/ $//')
if [ "$quoted" != "$listed" ]; then
    echo "docs/architecture.md quotes the floors (top first) as:"
    echo "$quoted"
    echo "the build lists them (cmake/DeskFloors.cmake) as:"
    echo "$listed"
    exit 1
fi
echo "floors: the document quotes the build's list"
