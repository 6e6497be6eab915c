#!/bin/sh
# The stages of make test, each run even when one before it failed, and at the end one summary
# of every stage that failed and every test that failed in it; the exit code is 1 when anything
# failed, 0 otherwise.
#   tools/test-stages.sh [STAGE]...     the stages named, in that order (all five by default)
# Stages:
#   release   the release build and its tests
#   calendar  the release tests again under faketime on each of CALENDAR_DAYS: by default the
#             first and the last of January (no complete month yet, then the first one), a leap
#             day, the first of March, the end of the first half year and the year's last day,
#             so that a test that reads the real clock fails on one of them whatever day it is
#             run
#   asan      the Debug build with AddressSanitizer and UBSan, its tests but the no-sanitize ones
#   tsan      the payroll data's floors under ThreadSanitizer, their tests
#   clang     the release build with the second compiler, its tests
# The folders, the compiler and the job count come from the environment as the Makefile passes
# them (BUILD, ASAN, TSAN, CLANG, CLANGXX, JOBS, CALENDAR_DAYS); CMAKE, CTEST and
# FAKETIME_COMMAND name the programs run (the tests of this script put stand-ins there).
set -u

BUILD=${BUILD:-build/release}
ASAN=${ASAN:-build/asan}
TSAN=${TSAN:-build/tsan}
CLANG=${CLANG:-build/clang}
CLANGXX=${CLANGXX:-clang++-14}
JOBS=${JOBS:-$(nproc)}
CALENDAR_DAYS=${CALENDAR_DAYS:-2027-01-01 2027-01-31 2028-02-29 2027-03-01 2027-06-30 2027-12-31}
CMAKE=${CMAKE:-cmake}
CTEST=${CTEST:-ctest}
# (not FAKETIME: libfaketime reads that name as the time it fakes, and sets it for its children)
FAKETIME_COMMAND=${FAKETIME_COMMAND:-faketime}

report=$(mktemp "${TMPDIR:-/tmp}/desk-test-stages.XXXXXX") || exit 1
trap 'rm -f "$report"' EXIT

# fail STAGE WHAT: one line of the summary.
fail() {
    printf '%s: %s\n' "$1" "$2" >>"$report"
}

# configure_and_build STAGE DIR CMAKE-OPTION...: false (and the failure noted) when either fails.
configure_and_build() {
    local stage=$1 dir=$2
    shift 2
    if ! "$CMAKE" -S . -B "$dir" -G Ninja "$@"; then
        fail "$stage" "configuring $dir failed"
        return 1
    fi
    if ! "$CMAKE" --build "$dir" -j "$JOBS"; then
        fail "$stage" "building $dir failed"
        return 1
    fi
}

# run_tests STAGE DIR COMMAND...: the tests of DIR, run by COMMAND (ctest, or ctest under another
# program); each failed test is noted by name, from the list ctest leaves in DIR, or the run
# itself when ctest named none (it could not start, or a test program was missing).
run_tests() {
    local stage=$1 dir=$2 failed_list
    shift 2
    failed_list="$dir/Testing/Temporary/LastTestsFailed.log"
    rm -f "$failed_list"
    if "$@"; then
        return 0
    fi
    if [ -s "$failed_list" ]; then
        # Lines "N:NAME", the name the rest of the line; the last one has no line end.
        sed 's/^[0-9]*://' "$failed_list" | while IFS= read -r name || [ -n "$name" ]; do
            fail "$stage" "$name"
        done
    else
        fail "$stage" "ctest failed before naming a test"
    fi
}

stage_release() {
    configure_and_build release "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TESTS=ON &&
        run_tests release "$BUILD" "$CTEST" --test-dir "$BUILD" --output-on-failure -j "$JOBS"
}

# The tmux tests set their own days, and the install tests do not read the clock.
stage_calendar() {
    configure_and_build calendar "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TESTS=ON || return
    for day in $CALENDAR_DAYS; do
        echo "== the tests on $day"
        run_tests "calendar $day" "$BUILD" "$FAKETIME_COMMAND" "$day 12:00:00" \
            "$CTEST" --test-dir "$BUILD" --output-on-failure -j "$JOBS" -LE 'e2e|install'
    done
}

stage_asan() {
    configure_and_build asan "$ASAN" -DCMAKE_BUILD_TYPE=Debug -DDESK_SANITIZE=ON -DDESK_TESTS=ON &&
        run_tests asan "$ASAN" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            "$CTEST" --test-dir "$ASAN" --output-on-failure -j "$JOBS" -LE no-sanitize
}

stage_tsan() {
    configure_and_build tsan "$TSAN" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESK_TSAN=ON -DDESK_TESTS=ON &&
        run_tests tsan "$TSAN" env "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1" \
            "$CTEST" --test-dir "$TSAN" --output-on-failure -j "$JOBS" -LE no-sanitize
}

# The second compiler: a change only one of them takes fails here.
stage_clang() {
    configure_and_build clang "$CLANG" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER="$CLANGXX" -DDESK_TESTS=ON &&
        run_tests clang "$CLANG" "$CTEST" --test-dir "$CLANG" --output-on-failure -j "$JOBS"
}

[ $# -gt 0 ] || set -- release calendar asan tsan clang
for stage in "$@"; do
    case "$stage" in
        release | calendar | asan | tsan | clang) ;;
        *) echo "$0: unknown stage '$stage' (release, calendar, asan, tsan, clang)" >&2; exit 2 ;;
    esac
done

ran=
for stage in "$@"; do
    echo "==== stage $stage"
    "stage_$stage"
    ran="$ran $stage"
done

echo "==== stages run:$ran"
if [ -s "$report" ]; then
    echo "==== FAILED:"
    sed 's/^/  /' "$report"
    exit 1
fi
echo "==== every stage passed"
