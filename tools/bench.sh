#!/bin/sh
# Runs the benchmarks of a build made with -DDESK_BENCHMARKS=ON (make bench does both):
#   tools/bench.sh BUILD_DIR
# The payroll data's (paybench: the open beside a plain read, the computation, the month's close
# beside a save, the whole paytool program beside cat, the timesheet import beside the open, the
# save, the tables), the payment-order list's (orderbench), the terminal output's and the desks'
# start (termbench) and the ESC/P renderer's (renderbench). Every figure is a ratio against a
# baseline measured in the same
# run. Scratch files go to $PAYBENCH_DIR, or a fresh directory under $TMPDIR that is removed
# afterwards; it should be on the disk the data lives on, for fsync to mean what it means there.
set -eu
build=${1:-build/bench}
for b in paybench orderbench termbench renderbench paytool; do
    if [ ! -x "$build/tools/$b/$b" ]; then
        echo "bench: $build/tools/$b/$b is not built (configure with -DDESK_BENCHMARKS=ON)" >&2
        exit 1
    fi
done
if [ ! -x "$build/tools/termbench/termbench-ncurses" ] || [ ! -x "$build/payroll/shell/pelvaro" ] ||
   [ ! -x "$build/payorders/desk/payorders" ]; then
    echo "bench: the desks or termbench-ncurses are not built in $build" >&2
    exit 1
fi
tools=$(cd "$build/tools" && pwd)
desks=$(cd "$build" && pwd)

scratch=""
if [ -z "${PAYBENCH_DIR:-}" ]; then
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/desk-bench.XXXXXX")
    PAYBENCH_DIR=$scratch
    export PAYBENCH_DIR
fi
trap '[ -n "$scratch" ] && rm -rf "$scratch"' EXIT INT TERM

# Every benchmark runs, whatever the one before it said; the status tells whether any failed or
# reported a goal missed.
failed=""
echo "== paybench"
"$tools/paybench/paybench" --paytool "$tools/paytool/paytool" --cat "$(command -v cat)" || failed="$failed paybench"
echo "== orderbench"
(cd "$PAYBENCH_DIR" && "$tools/orderbench/orderbench") || failed="$failed orderbench"
echo "== termbench"
"$tools/termbench/termbench" --desk "$desks/payroll/shell/pelvaro" --desk "$desks/payorders/desk/payorders" || failed="$failed termbench"
echo "== renderbench"
(cd "$PAYBENCH_DIR" && "$tools/renderbench/renderbench") || failed="$failed renderbench"
if [ -n "$failed" ]; then
    echo "bench: not passed:$failed" >&2
    exit 1
fi
