#!/bin/sh
# The floors of the tree: a file includes only from its own folder and the floors below it.
# Each project include ("folder/.../file.h") is checked against the table below; a folder that
# is not in the table fails too, so a new folder must take its place in it.
#   floors_test.sh SOURCE_DIR
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"

# floor of a path: the number of its floor, and its side (payroll, orders or both)
floor() {
    case $1 in
        core/*)                echo "0 both" ;;
        print/*)               echo "1 both" ;;
        render/*)              echo "2 both" ;;
        payroll/data/*)        echo "3 payroll" ;;
        payorders/data/*)      echo "3 orders" ;;
        platform/terminal/*)   echo "4 both" ;;
        platform/services/*)   echo "4 both" ;;
        platform/views/*)      echo "5 both" ;;
        platform/controls/*)   echo "6 both" ;;
        desk/*)                echo "7 both" ;;
        payroll/tables/*)      echo "8 payroll" ;;
        payroll/shell/*)       echo "9 payroll" ;;
        payorders/desk/*)      echo "9 orders" ;;
        tools/*|fuzz/*|help/*|tests/*|demo/*) echo "10 both" ;;
        *)                     echo "unknown" ;;
    esac
}

folder() {
    case $1 in
        platform/*/*|payroll/*/*|payorders/*/*) echo "$1" | cut -d/ -f1-2 ;;
        *) echo "$1" | cut -d/ -f1 ;;
    esac
}

bad=0
for file in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h'); do
    file=${file#./}
    case $file in build/*|*/testdata/*) continue ;; esac
    from=$(floor "$file")
    if [ "$from" = unknown ]; then
        echo "$file: a folder with no floor: give it one in tests/floors_test.sh"
        bad=1
        continue
    fi
    set -- $from
    fromRank=$1 fromSide=$2
    fromFolder=$(folder "$file")
    for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file"); do
        to=$(floor "$inc")
        [ "$to" = unknown ] && continue   # a header of the system or of a test framework
        [ "$(folder "$inc")" = "$fromFolder" ] && continue
        set -- $to
        toRank=$1 toSide=$2
        if [ "$toRank" -ge "$fromRank" ] && [ "$fromRank" -ne 10 ]; then
            echo "$file includes $inc: from a floor that is not below its own"
            bad=1
        elif [ "$fromSide" != both ] && [ "$toSide" != both ] && [ "$fromSide" != "$toSide" ]; then
            echo "$file includes $inc: the payroll and the payment-order sides share nothing"
            bad=1
        fi
    done
done
[ $bad -eq 0 ] && echo "floors: every include runs downwards"
exit $bad
