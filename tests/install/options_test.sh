#!/bin/sh
# Every program answers --help (usage on standard output, exit 0) and --version (its name and
# the package's version, exit 0) before anything else, and a wrong option with exit 2 and a
# message on standard error alone. The desks refuse a terminal they cannot run on (exit 1,
# one line naming what to set) before they touch it.
#   options_test.sh VERSION PROGRAM...
set -u
version=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/options.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME ARGS...: status in $rc, output in $tmp/out and $tmp/err; no terminal, no input.
run() {
    "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    rc=$?
}

for program in "$@"; do
    name=$(basename "$program")
    for help in --help -h; do
        run "$program" "$help"
        [ "$rc" = 0 ] || fail "$name $help: exit $rc"
        grep -q "$name" "$tmp/out" || fail "$name $help: no usage on standard output"
        [ -s "$tmp/err" ] && fail "$name $help: wrote on standard error: $(cat "$tmp/err")"
    done
    # Before anything else: also after other words, and for the desks before the start banner
    # and the terminal (which this test has not got).
    run env TERM=dumb "$program" SOMETHING.MIB --help
    [ "$rc" = 0 ] || fail "$name NAME --help: exit $rc ($(cat "$tmp/err"))"
    grep -q "Pelvaro 286" "$tmp/out" && fail "$name --help: the start banner came first"

    run "$program" --version
    [ "$rc" = 0 ] || fail "$name --version: exit $rc"
    [ "$(cat "$tmp/out")" = "$name (bookkeeping-desks) $version" ] ||
        fail "$name --version: \"$(cat "$tmp/out")\", expected \"$name (bookkeeping-desks) $version\""

    run "$program" --no-such-option
    [ "$rc" = 2 ] || fail "$name --no-such-option: exit $rc, expected 2"
    [ -s "$tmp/err" ] || fail "$name --no-such-option: no message on standard error"
    [ -s "$tmp/out" ] && fail "$name --no-such-option: wrote on standard output"

    case $name in
    pelvaro|payorders)
        # Refused terminals: each with its one-line reason on standard error and exit 1, in
        # Russian where the locale can show it, in English under the C locale.
        for case in "TERM=dumb LC_ALL=C.UTF-8|\"dumb\" не умеет ставить курсор" \
                    "TERM=no-such-terminal LC_ALL=C.UTF-8|неизвестный тип терминала \"no-such-terminal\"" \
                    "TERM= LC_ALL=C.UTF-8|переменная TERM не задана" "TERM=xterm LC_ALL=C|LC_ALL=C.UTF-8" \
                    "TERM=dumb LC_ALL=C|\"dumb\" cannot place the cursor" "TERM= LC_ALL=C|TERM is not set"; do
            settings=${case%|*}
            expected=${case#*|}
            # shellcheck disable=SC2086
            run env -u LANG -u LC_CTYPE XDG_CONFIG_HOME="$tmp/none" $settings "$program"
            [ "$rc" = 1 ] || fail "$name with $settings: exit $rc, expected 1"
            grep -qF -- "$expected" "$tmp/err" || fail "$name with $settings: no \"$expected\" in: $(cat "$tmp/err")"
            [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$name with $settings: more than one line: $(cat "$tmp/err")"
        done
        # A KOI8-R terminal gets the refusal in KOI8-R.
        run env -u LANG -u LC_CTYPE XDG_CONFIG_HOME="$tmp/none" TERM=dumb LC_ALL=ru_RU.KOI8-R "$program"
        [ "$rc" = 1 ] || fail "$name under KOI8-R with TERM=dumb: exit $rc, expected 1"
        iconv -f KOI8-R -t UTF-8 "$tmp/err" | grep -qF "не умеет ставить курсор" ||
            fail "$name under KOI8-R: the refusal is not in KOI8-R: $(od -c "$tmp/err" | head -3)"
        # The settings file is read before the terminal: its damaged line is named with its
        # file and number, and the start goes on (here to the refusal of the terminal).
        mkdir -p "$tmp/conf/bookkeeping-desks"
        printf 'print-copies = 2\nprint-copies = many\n' >"$tmp/conf/bookkeeping-desks/desks.conf"
        run env -u LANG -u LC_CTYPE XDG_CONFIG_HOME="$tmp/conf" TERM=dumb LC_ALL=C.UTF-8 "$program"
        [ "$rc" = 1 ] || fail "$name with a damaged settings line: exit $rc, expected 1"
        grep -qF "$name: $tmp/conf/bookkeeping-desks/desks.conf:2: \"print-copies\" ждёт число от 0 до 255, строка пропущена" \
            "$tmp/err" || fail "$name: the damaged settings line is not named: $(cat "$tmp/err")"
        [ "$(wc -l <"$tmp/err")" = 2 ] || fail "$name with a damaged settings line: not two lines: $(cat "$tmp/err")"
        ;;
    esac
done
[ "$failures" = 0 ] && echo "options: every program answers as it should"
exit "$failures"
