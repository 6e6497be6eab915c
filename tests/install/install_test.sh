#!/bin/sh
# make install's step into a scratch DESTDIR: the three programs in bin/, the help file in
# share/bookkeeping-desks/, the man pages, the printing libraries' module in the package's
# library folder; the installed pelvaro tells its version, the installed paytool reads a demo
# database and renders a job through the installed module, and the installed pelvaro, started where no other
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

# The printing libraries' module is installed in the package's library folder and is the one
# the installed paytool loads to render a job (the build's own copy is only its second choice).
module=$(find "$root$prefix/lib" -name desk-printlibs.so 2>/dev/null | head -1)
[ -n "$module" ] || fail "not installed: desk-printlibs.so"
printf 'Hello\r\n\f' >"$work/job.prn"
if ! LD_DEBUG=files "$bin/paytool" render "$work/job.prn" -o "$work/job.pdf" >"$tmp/render" 2>&1; then
    fail "installed paytool render: $(tail -3 "$tmp/render")"
fi
grep -q "file=$module " "$tmp/render" || fail "installed paytool did not load the installed module"
# The programs themselves link none of the printing libraries: they start without them.
for p in pelvaro payorders paytool; do
    needed=$(LC_ALL=C readelf -d "$bin/$p" | grep NEEDED)
    case $needed in
        *libcups* | *libcairo* | *libfontconfig*) fail "$p links a printing library: $needed" ;;
    esac
done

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
