#!/bin/sh
# The Debian package from a build folder: the three programs, the help file, the man pages in
# English and Russian and the package's documents, the libraries it depends on, and lintian
# without an error or a warning where lintian is installed.
#   deb_test.sh BUILD_DIR [--pedantic]
# With --pedantic (the package of make deb, built with the hardening flags) lintian's pedantic,
# informational and experimental tags count as well: the package shows none.
set -u
build=$1
pedantic=${2:-}
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    exit 1
fi
deb=$(ls "$tmp"/*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
for f in ./usr/bin/pelvaro ./usr/bin/payorders ./usr/bin/paytool \
         ./usr/share/bookkeeping-desks/MIBHLP.HLP \
         ./usr/share/man/man1/pelvaro.1.gz ./usr/share/man/man1/payorders.1.gz ./usr/share/man/man1/paytool.1.gz \
         ./usr/share/man/ru/man1/pelvaro.1.gz ./usr/share/man/ru/man1/payorders.1.gz ./usr/share/man/ru/man1/paytool.1.gz \
         ./usr/share/doc/bookkeeping-desks/copyright ./usr/share/doc/bookkeeping-desks/changelog.gz \
         ./usr/share/doc/bookkeeping-desks/README.md.gz \
         ./usr/share/doc/bookkeeping-desks/examples/DEMO.MIB ./usr/share/doc/bookkeeping-desks/examples/DEMO.PLA \
         ./usr/share/doc/bookkeeping-desks/examples/department.txt ./usr/share/doc/bookkeeping-desks/examples/orders.txt \
         ./usr/share/applications/pelvaro.desktop ./usr/share/applications/payorders.desktop \
         ./usr/share/bash-completion/completions/paytool; do
    grep -qxF "$f" "$tmp/files" || fail "the package has no $f"
done
# The printing libraries' module, in the package's own library folder.
grep -qE '^\./usr/lib/([a-z0-9_]+-linux-gnu[a-z0-9_]*/)?bookkeeping-desks/desk-printlibs\.so$' "$tmp/files" ||
    fail "the package has no desk-printlibs.so"
# Nothing else: no tests, no tools of the build.
others=$(grep -v '/$' "$tmp/files" |
    grep -vE '^\./usr/(bin/(pelvaro|payorders|paytool)|share/(bookkeeping-desks|man|doc|applications|bash-completion)/|lib/([a-z0-9_]+-linux-gnu[a-z0-9_]*/)?bookkeeping-desks/desk-printlibs\.so$)')
[ -z "$others" ] || fail "files the package should not hold: $others"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libcups2 libtinfo6 libstdc++6 libcairo2 fonts-dejavu-core; do
    echo "$depends" | grep -q "$lib" || fail "Depends has no $lib: $depends"
done
# The licence, in Debian's machine-readable form.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/bookkeeping-desks/copyright >"$tmp/copyright"
grep -q '^License: Apache-2.0$' "$tmp/copyright" || fail "the copyright file names no Apache-2.0 licence"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$tmp/copyright" ||
    fail "the copyright file is not in the machine-readable format"

# The desks' menu entries, as desktop-file-validate takes them.
if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in pelvaro payorders; do
        dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$entry.desktop" >"$tmp/$entry.desktop"
        out=$(desktop-file-validate "$tmp/$entry.desktop" 2>&1) || fail "$entry.desktop: $out"
        [ -z "$out" ] || fail "$entry.desktop: $out"
    done
else
    echo "desktop-file-validate is not installed: the menu entries' check is left out"
fi
[ "$(dpkg-deb -f "$deb" Package)" = bookkeeping-desks ] || fail "Package: $(dpkg-deb -f "$deb" Package)"

if command -v lintian >/dev/null 2>&1 && [ "$pedantic" = --pedantic ]; then
    lintian --pedantic -I -E "$deb" 2>&1 | grep -v 'root privileges' >"$tmp/lintian"
    [ -s "$tmp/lintian" ] && fail "lintian: $(cat "$tmp/lintian")"
elif command -v lintian >/dev/null 2>&1; then
    # Errors and warnings only; the build folder is not built with the hardening flags of
    # make deb, so the information tags about them are expected here.
    if ! lintian --fail-on error,warning --suppress-tags hardening-no-relro,hardening-no-fortify-functions \
            "$deb" >"$tmp/lintian" 2>&1; then
        fail "lintian: $(grep -v 'root privileges' "$tmp/lintian")"
    fi
else
    echo "lintian is not installed: its check is left out"
fi
[ "$failures" = 0 ] && echo "package: $(basename "$deb") holds what it should"
exit "$failures"
