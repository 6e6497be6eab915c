#!/bin/sh
# make install's step into a scratch DESTDIR: the three programs in bin/, the help file in
# share/bookkeeping-desks/, the man pages; the installed pelvaro tells its version, the
# installed paytool reads a demo database, and the installed pelvaro, started where no other
# copy of MIBHLP.HLP lies, shows help on F1 (on a terminal, when tmux is there).
#   install_test.sh BUILD_DIR DEMO_DATA VERSION
set -u
build=$1
demo_data=$2
version=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/install.XXXXXX")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=/usr/local
root=$tmp/root
if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    rm -rf "$tmp"
    exit 1
fi
for f in bin/pelvaro bin/payorders bin/paytool share/bookkeeping-desks/MIBHLP.HLP \
         share/man/man1/pelvaro.1.gz share/man/man1/payorders.1.gz share/man/man1/paytool.1.gz \
         share/man/ru/man1/pelvaro.1.gz share/man/ru/man1/payorders.1.gz share/man/ru/man1/paytool.1.gz; do
    [ -f "$root$prefix/$f" ] || fail "not installed: $prefix/$f"
done
# The help file is in share/ alone, not beside the programs.
[ -e "$root$prefix/bin/MIBHLP.HLP" ] && fail "MIBHLP.HLP installed into bin/"

bin=$root$prefix/bin
[ "$("$bin/pelvaro" --version)" = "pelvaro (bookkeeping-desks) $version" ] || fail "installed pelvaro --version"

work=$tmp/work
mkdir -p "$work"
"$demo_data" "$work" >/dev/null || fail "demo-data did not write the demo"
if ! "$bin/paytool" table "$work/DEMO.MIB" results >"$tmp/results" 2>"$tmp/err"; then
    fail "installed paytool table: $(cat "$tmp/err")"
fi
grep -q "Результаты" "$tmp/results" || fail "installed paytool: no results table: $(head -3 "$tmp/results")"

if command -v tmux >/dev/null 2>&1; then
    (
        . "$(dirname "$0")/../e2e/lib.sh"
        e2e_start 80 25
        # PATH holds neither the build nor the installed bin/: only share/ has the help file.
        e2e_run "cd $work; $bin/pelvaro; echo EXIT=\$?"
        e2e_wait "Вы прочли ?" 10
        e2e_keys Enter
        e2e_wait_gone "Вы прочли ?"
        e2e_keys F1
        e2e_wait "Общие сведения"
        e2e_keys Escape
        e2e_wait_gone "Общие сведения"
        e2e_keys M-x
        e2e_wait "EXIT=0" 10
    ) || fail "the installed pelvaro did not show help from share/"
else
    echo "tmux is not installed: the help window of the installed desk is left out"
fi
rm -rf "$tmp"
[ "$failures" = 0 ] && echo "install: the installed programs run and find their help"
exit "$failures"
