#!/bin/sh
# The checks of the floors on small trees of their own: each case plants one include (or one
# quote of the list) and says whether the check must pass or fail, and with which words.
#   floors_checks_test.sh SOURCE_DIR
set -u
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' core "payroll/data payorders/data" platform/views desk "payroll/shell payorders/desk" "tools fuzz" \
    >"$work/floors.txt"

failed=0
# case NAME FILE INCLUDED EXPECT [WORDS]: FILE includes INCLUDED in a fresh tree of one header
# in every folder; EXPECT is pass or fail, WORDS what the check's message must say.
floorsCase() {
    name=$1 file=$2 included=$3 expect=$4 words=${5:-}
    tree=$work/$name
    for f in core/a.h payroll/data/a.h payorders/data/a.h platform/views/a.h desk/a.h \
             payroll/shell/a.h payorders/desk/a.h tools/a.h fuzz/a.h "$file"; do
        mkdir -p "$tree/$(dirname "$f")"
        : >>"$tree/$f"
    done
    echo "#include \"$included\"" >>"$tree/$file"
    (cd "$tree" && git init -q && git add .)
    out=$(sh "$src/tests/floors_test.sh" "$tree" "$work/floors.txt" 2>&1)
    judge "$name" $? "$expect" "$words" "$out"
}

# judge NAME STATUS EXPECT WORDS OUTPUT
judge() {
    if [ "$3" = pass ] && [ "$2" -ne 0 ]; then
        echo "$1: refused, but should pass: $5"; failed=1
    elif [ "$3" = fail ] && [ "$2" -eq 0 ]; then
        echo "$1: passed, but should be refused: $5"; failed=1
    elif [ -n "$4" ] && ! printf '%s' "$5" | grep -qF "$4"; then
        echo "$1: refused without \"$4\": $5"; failed=1
    fi
}

floorsCase downwards        desk/b.h            core/a.h           pass
floorsCase same_folder      core/b.h            core/a.h           pass
floorsCase upwards          core/b.h            desk/a.h           fail "from a floor that is not below its own"
floorsCase side_by_side     payroll/data/b.h    payorders/data/a.h fail "from a floor that is not below its own"
floorsCase across_sides     payroll/shell/b.h   payorders/data/a.h fail "sides share nothing"
floorsCase top_over_all     tools/b.h           fuzz/a.h           pass
floorsCase no_floor         extra/b.h           core/a.h           fail "a folder with no floor"
floorsCase system_header    desk/b.h            gtest/gtest.h      pass

# The document's quote: the list top first, and the same with one floor missing.
docCase() {
    name=$1 expect=$2
    mkdir -p "$work/$name/docs"
    { echo "# Architecture"; echo; echo "## Layers"; echo; echo '```'; cat; echo '```'; } \
        >"$work/$name/docs/architecture.md"
    out=$(sh "$src/tests/floors_documented_test.sh" "$work/$name" "$work/floors.txt" 2>&1)
    judge "$name" $? "$expect" "" "$out"
}
docCase doc_true pass <<'DOC'
  tools/ fuzz/                      programs
  payroll/shell/ payorders/desk/    the desks
  desk/                             shared
  platform/views/                   views
  payroll/data/ payorders/data/     data
  core/                             text
DOC
docCase doc_floor_missing fail <<'DOC'
  tools/ fuzz/                      programs
  payroll/shell/ payorders/desk/    the desks
  platform/views/                   views
  payroll/data/ payorders/data/     data
  core/                             text
DOC

[ $failed -eq 0 ] && echo "floors: the checks refuse what they should"
exit $failed
