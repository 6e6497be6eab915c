#!/bin/sh
# make fuzz: every fuzz target at once for SECONDS (one process each), and beside them the
# monkey on both desks with new seeds, one run after another until the time is up; then one line
# per target with the inputs tried and the faults found.
#
#   run-fuzz.sh FUZZ-BUILD SANITIZER-BUILD SECONDS
#
# The corpus of each target grows in FUZZ-BUILD/fuzz/run/corpus/NAME (started from the seeds,
# the checked-in seeds and the kept faults); an input that finds a fault lands in
# FUZZ-BUILD/fuzz/run/artifacts/NAME. Once the fault is mended, the input goes into
# fuzz/regressions/NAME, where every build's tests replay it. Exit 1 when any target or monkey
# run found a fault.
set -eu
# Absolute paths: a target may change its current directory (the desktop target works in one
# of its own).
fuzz_build=$(cd "$1" && pwd)
asan_build=$(cd "$2" && pwd)
seconds=${3:-60}
src=$(cd "$(dirname "$0")" && pwd)
run=$fuzz_build/fuzz/run
targets="employeefile listfile desktopfile helpfile keydecoder numbers objectstream escprender timesheetcsv
    exchangefile paytooloutput paytoolrender"
mkdir -p "$run"

for t in $targets; do
    corpus=$run/corpus/$t
    # What an earlier run found is its own business (kept in fuzz/regressions once mended).
    rm -rf "$run/artifacts/$t"
    mkdir -p "$corpus" "$run/artifacts/$t"
    for from in "$fuzz_build/fuzz/seeds/$t" "$src/seeds/$t" "$src/regressions/$t"; do
        [ -d "$from" ] && cp -n "$from"/* "$corpus"/ 2>/dev/null || true
    done
    "$fuzz_build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$run/artifacts/$t/" "$corpus" >"$run/$t.log" 2>&1 &
done

# The monkey, with seeds it has not had before.
monkey() {
    desk=$1
    end=$(( $(date +%s) + seconds ))
    runs=0 failures=0
    : >"$run/monkey_$desk.log"
    while [ "$(date +%s)" -lt "$end" ]; do
        seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
        if ! "$asan_build/fuzz/desk-monkey" "$desk" --seed "$seed" --steps 3000 >>"$run/monkey_$desk.log" 2>&1; then
            failures=$((failures + 1))
            echo "desk-monkey $desk --seed $seed failed" >>"$run/monkey_$desk.failed"
        fi
        runs=$((runs + 1))
    done
    echo "$runs $failures" >"$run/monkey_$desk.count"
}
rm -f "$run"/monkey_*.failed
monkey payorders &
monkey pelvaro &
wait

status=0
printf '%-16s %14s %8s\n' target inputs faults
for t in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log" | tail -n 1)
    faults=$(find "$run/artifacts/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-16s %14s %8s\n' "$t" "${runs:-?}" "$faults"
    [ "$faults" -eq 0 ] && [ -n "$runs" ] || status=1
done
for desk in payorders pelvaro; do
    set -- $(cat "$run/monkey_$desk.count")
    printf '%-16s %14s %8s\n' "monkey $desk" "$1 runs" "$2"
    [ "$2" -eq 0 ] || { status=1; cat "$run/monkey_$desk.failed"; }
done
[ $status -eq 0 ] || echo "faults found: see $run/artifacts and $run/*.log"
exit $status
