#!/bin/sh
# paytool's CSV as a spreadsheet in a Russian locale reads it: gnumeric's ssconvert, under
# ru_RU.UTF-8 (built into a scratch folder, as the machine may have no Russian locale), takes
# every money, count and code field of the demo files for a number, with the twelve digits and
# with --shown, and the orders' date in figures for a date; the names and the summaries' row kinds
# stay texts.
#   csv_spreadsheet_test.sh PAYTOOL DEMO-DATA DEMO-SOURCE-DIR
set -u
paytool=$1
demodata=$2
source=$3
if ! command -v ssconvert >/dev/null 2>&1 || ! command -v localedef >/dev/null 2>&1 ||
    ! command -v faketime >/dev/null 2>&1; then
    echo "skipped: ssconvert (gnumeric), localedef or faketime is not installed"
    exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/csv-spreadsheet.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/locale"
if ! localedef -i ru_RU -f UTF-8 "$tmp/locale/ru_RU.UTF-8" >/dev/null 2>&1; then
    echo "skipped: the ru_RU locale definition is not installed (package locales)"
    exit 77
fi
"$demodata" --source "$source" "$tmp" >/dev/null || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# cells NAME COMMAND...: the CSV the command (paytool) writes, read by ssconvert; "ROW COL TYPE"
# a line in $tmp/NAME.cells (TYPE 40 a number or date, 60 a text).
cells() {
    name=$1
    shift
    "$@" >"$tmp/$name.csv" || { fail "$*"; return; }
    LOCPATH="$tmp/locale" LC_ALL=ru_RU.UTF-8 HOME="$tmp" ssconvert "$tmp/$name.csv" "$tmp/$name.gnumeric" \
        >/dev/null 2>&1 || { fail "ssconvert of paytool $*"; return; }
    gzip -dc "$tmp/$name.gnumeric" |
        sed -n 's/.*<gnm:Cell Row="\([0-9]*\)" Col="\([0-9]*\)" ValueType="\([0-9]*\)".*/\1 \2 \3/p' >"$tmp/$name.cells"
}
# expect NAME WHAT AWK-CONDITION: every data cell (row 1 on) for which the condition holds is a
# number; at least one such cell.
numbers() {
    n=$(awk "\$1 > 0 && ($3)" "$tmp/$1.cells" | wc -l)
    bad=$(awk "\$1 > 0 && ($3) && \$3 != 40" "$tmp/$1.cells" | head -3)
    [ "$n" -gt 0 ] || fail "$1: no cells of $2"
    [ -z "$bad" ] || fail "$1: $2 not numbers: $bad"
}
texts() {
    bad=$(awk "\$1 > 0 && ($3) && \$3 != 60" "$tmp/$1.cells" | head -3)
    [ -z "$bad" ] || fail "$1: $2 not texts: $bad"
}

cells results "$paytool" table "$tmp/DEMO.MIB" results --csv
numbers results "the figures" '$2 >= 1'
texts results "the names" '$2 == 0'
[ "$(awk '$1 > 0 && $2 >= 1' "$tmp/results.cells" | wc -l)" = "$(($(wc -l <"$tmp/results.csv") * 30 - 30))" ] ||
    fail "results: not every figure of every row was read"

cells shown "$paytool" table "$tmp/DEMO.MIB" results --csv --shown
numbers shown "the figures as shown" '$2 >= 1'

# The summaries show the periods up to the day paytool runs on: the end of the first half year.
cells fund faketime "2027-06-30 12:00:00" "$paytool" table "$tmp/DEMO.MIB" fund --csv --bom
numbers fund "the fund's figures" '$2 >= 2'
texts fund "the row kinds and periods" '$2 <= 1'

cells orders "$paytool" orders "$tmp/DEMO.PLA" --csv
numbers orders "the №, the date, the amount, the codes and accounts" \
    '$2 == 0 || $2 == 1 || $2 == 3 || ($2 >= 5 && $2 <= 8) || ($2 >= 12 && $2 <= 15)'
texts orders "the names" '$2 == 4 || $2 == 11'

[ "$failures" = 0 ] && echo "csv: ssconvert reads every figure as a number"
[ "$failures" = 0 ]
