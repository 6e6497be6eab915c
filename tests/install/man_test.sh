#!/bin/sh
# Each man page renders with no warning of groff (-ww: all of them), as lintian and man-db
# would show it.
#   man_test.sh PAGE.1...
set -u
if ! command -v groff >/dev/null 2>&1; then
    echo "skipped: groff is not installed"
    exit 77
fi
failures=0
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 -Tutf8 "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page"
        echo "$warnings"
        failures=$((failures + 1))
    fi
    # The NAME line that apropos and whatis read: "name \- what it is".
    if ! grep -A1 '^\.SH' "$page" | sed -n 2p | grep -q '^[a-z-]* \\- '; then
        echo "FAIL: $page: no \"name \\- description\" line after the first section heading"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ] && echo "man pages: $# pages render cleanly"
exit "$failures"
