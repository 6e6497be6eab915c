#!/bin/sh
# The floors of the tree: a file includes only from its own folder and the floors below it.
# The floors are the build's list (cmake/DeskFloors.cmake, written as floors.txt in the build
# folder): one floor a line from the bottom, the folders of a floor side by side. Each project
# include ("folder/.../file.h") is checked against it; a file in a folder that no floor holds
# fails too, so a new folder must take its place in the list.
#   floors_test.sh SOURCE_DIR FLOORS_FILE
set -eu
root=$1
floorsFile=$2
[ -s "$floorsFile" ] || { echo "$floorsFile: no list of floors"; exit 1; }
cd "$root"

# "folder:rank" for every folder of the list; the top floor's rank is top.
table=
rank=0
while IFS= read -r line; do
    for f in $line; do table="$table $f:$rank"; done
    rank=$((rank + 1))
done <"$floorsFile"
top=$((rank - 1))

# The floor of a path: sets at (the folder of the list that holds it, the longest that does;
# empty when none), atRank and atSide (payroll, orders or both).
locate() {
    at= atRank=
    for entry in $table; do
        f=${entry%:*}
        case $1 in
            "$f"/*) if [ ${#f} -gt ${#at} ]; then at=$f atRank=${entry##*:}; fi ;;
        esac
    done
    case $1 in
        payroll/*)   atSide=payroll ;;
        payorders/*) atSide=orders ;;
        *)           atSide=both ;;
    esac
}

bad=0
for file in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h'); do
    file=${file#./}
    case $file in build/*|*/testdata/*) continue ;; esac
    locate "$file"
    if [ -z "$at" ]; then
        echo "$file: a folder with no floor: give it one in cmake/DeskFloors.cmake"
        bad=1
        continue
    fi
    fromFolder=$at fromRank=$atRank fromSide=$atSide
    for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file"); do
        locate "$inc"
        [ -z "$at" ] && continue   # a header of the system or of a test framework
        [ "$at" = "$fromFolder" ] && continue
        if [ "$atRank" -ge "$fromRank" ] && [ "$fromRank" -ne "$top" ]; then
            echo "$file includes $inc: from a floor that is not below its own"
            bad=1
        elif [ "$fromSide" != both ] && [ "$atSide" != both ] && [ "$fromSide" != "$atSide" ]; then
            echo "$file includes $inc: the payroll and the payment-order sides share nothing"
            bad=1
        fi
    done
done
[ $bad -eq 0 ] && echo "floors: every include runs downwards"
exit $bad
