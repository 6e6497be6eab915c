#!/bin/sh
# paytool's bash completion: the commands it offers are the ones paytool --help lists, the kinds
# of a table follow the database, and each file argument is offered by its extension.
#   completion_test.sh COMPLETION_FILE PAYTOOL
set -u
completion=$1
paytool=$2
command -v bash >/dev/null 2>&1 || { echo "skipped: bash is not installed"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/completion.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the completion offers for a command line whose last word is being typed.
complete_line() {
    (cd "$tmp/files" && bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; _paytool; printf "%s\n" "${COMPREPLY[@]}" | sort' sh "$completion" "$@")
}

mkdir "$tmp/files"
touch "$tmp/files/DEMO.MIB" "$tmp/files/old.mib" "$tmp/files/DEMO.PLA" "$tmp/files/job.prn" "$tmp/files/notes.txt"

listed=$("$paytool" --help | sed -n 's/^  paytool \([a-z][a-z-]*\).*/\1/p' | sort -u)
offered=$(complete_line paytool "" | grep -v '^-' | sort -u)
[ "$listed" = "$offered" ] || fail "commands offered ($offered) are not those of --help ($listed)"

check() {
    expected=$1; shift
    got=$(complete_line "$@" | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "paytool ${*#paytool }: offered '$got', not '$expected'"
}
check "DEMO.MIB old.mib" paytool table ""
check "DEMO.PLA" paytool orders ""
check "job.prn" paytool render ""
check "timesheet" paytool table DEMO.MIB ti
check "--csv" paytool table DEMO.MIB results --cs
check "dos windows" paytool exchange DEMO.PLA --encoding ""
check "print-order print-table" paytool print-

[ "$failures" = 0 ] && echo "completion: offers what paytool takes"
exit "$failures"
