#!/bin/sh
# tools/test-stages.sh, the driver of make test, over stand-ins for cmake, ctest and faketime:
# a stage that fails does not stop the ones after it, and the summary names each failed stage
# and test and nothing that passed.
#   test_stages_test.sh SOURCE_DIR
set -u
script="$(cd "$1" && pwd)/tools/test-stages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir bin

# cmake: fails configuring the folder FAIL_CONFIGURE names, building the one FAIL_BUILD names.
cat >bin/cmake <<'STUB'
#!/bin/sh
if [ "$1" = --build ]; then
    [ "$2" = "${FAIL_BUILD:-}" ] && exit 1
    exit 0
fi
[ "$4" = "${FAIL_CONFIGURE:-}" ] && exit 1
exit 0
STUB
# ctest: notes each run; in a folder FAIL_TESTS names (on the day FAIL_DAY names, under
# faketime) two tests fail and are listed as ctest lists them (the last line without its end); in NO_LIST's it fails with no list.
cat >bin/ctest <<'STUB'
#!/bin/sh
dir=$2
echo "ctest $dir ${FAKE_DAY:-}" >>calls
mkdir -p "$dir/Testing/Temporary"
if [ "$dir" = "${NO_LIST:-}" ]; then exit 8; fi
if [ "$dir" = "${FAIL_TESTS:-}" ] && [ "${FAIL_DAY:-}" = "${FAKE_DAY:-}" ]; then
    printf '3:alpha_test\n7:beta case' >"$dir/Testing/Temporary/LastTestsFailed.log"
    exit 8
fi
exit 0
STUB
cat >bin/faketime <<'STUB'
#!/bin/sh
FAKE_DAY=${1%% *}
export FAKE_DAY
shift
exec "$@"
STUB
chmod +x bin/*

failures=0
check() { # WHAT CONDITION...
    what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what"
        sed 's/^/    /' out
        failures=$((failures + 1))
    fi
}
run() { # ENV-ASSIGNMENT... -- STAGE...: the script's output in out, its status in status
    rm -f calls
    env CMAKE="$work/bin/cmake" CTEST="$work/bin/ctest" FAKETIME_COMMAND="$work/bin/faketime" JOBS=2 \
        CALENDAR_DAYS="2027-01-01 2028-02-29" "$@" >out 2>&1
    status=$?
}
has() { grep -qF -- "$1" out; }
lacks() { ! grep -qF -- "$1" out; }
ran_tests_in() { grep -q "^ctest $1" calls 2>/dev/null; }
ran_no_tests_in() { ! ran_tests_in "$1"; }

# The release tests fail and the sanitizer build does not build: the calendar, ThreadSanitizer
# and clang stages still run, and the end names both tests and the build.
run FAIL_TESTS=build/release FAIL_DAY= FAIL_BUILD=build/asan sh "$script"
check "a failure gives exit 1" [ "$status" = 1 ]
check "every stage runs after a failure" has "==== stages run: release calendar asan tsan clang"
check "clang's tests run after the failures" ran_tests_in build/clang
check "ThreadSanitizer's tests run" ran_tests_in build/tsan
check "the calendar runs on each day" [ "$(grep -c '^ctest build/release 20' calls)" = 2 ]
check "the failed tests are named" has "  release: alpha_test"
check "a test name with a blank is named whole" has "  release: beta case"
check "the failed build is named" has "  asan: building build/asan failed"
check "a stage that passed is not named" lacks "  clang:"
check "the calendar's days passed" lacks "  calendar"

# One day of the calendar fails: it is named with its day; the list ctest left in the release
# folder then is not reported again by the stages that pass after it.
run FAIL_TESTS=build/release FAIL_DAY=2028-02-29 sh "$script"
check "a failed day gives exit 1" [ "$status" = 1 ]
check "the failed day's tests are named with the day" has "  calendar 2028-02-29: alpha_test"
check "the day that passed is not named" lacks "calendar 2027-01-01"
check "the release run that passed is not named" lacks "  release:"

# A ctest that fails naming no test, and a folder that does not configure.
run NO_LIST=build/tsan FAIL_CONFIGURE=build/clang sh "$script" tsan clang
check "a run that names no test is itself named" has "  tsan: ctest failed before naming a test"
check "a configure failure is named" has "  clang: configuring build/clang failed"
check "a stage that does not configure runs no tests" ran_no_tests_in build/clang

run sh "$script"
check "all passing gives exit 0" [ "$status" = 0 ]
check "all passing says so" has "==== every stage passed"
check "all passing lists nothing failed" lacks "FAILED"

run sh "$script" release fuzz
check "an unknown stage is refused with exit 2" [ "$status" = 2 ]
check "an unknown stage runs nothing" [ ! -e calls ]

[ "$failures" = 0 ] && echo "test-stages: every case passed"
[ "$failures" = 0 ]
