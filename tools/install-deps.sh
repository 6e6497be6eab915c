#!/bin/sh
# Installs the Debian packages the build and the tests need, when some are missing.
# As root it runs apt-get; otherwise it prints the one line to run and fails.
#   tools/install-deps.sh build   what building the desks needs
#   tools/install-deps.sh test    that, and what the tests use besides
#   tools/install-deps.sh deb     that of build, and what making the Debian package needs
#   tools/install-deps.sh bench   that of build, and the benchmark library
set -eu

build="g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libcairo2-dev libfontconfig-dev
       fonts-dejavu-core"
# GoogleTest; tmux for the end-to-end tests, cupsd for the print queue test (it starts one of
# its own), the locale definitions for the KOI8-R screen and the decimal comma, poppler-utils
# for the PDF tests, dpkg-dev and file for the package test, groff for the man pages, faketime
# for the desktop restored on a later day, gnumeric for its ssconvert (a timesheet through a
# spreadsheet's own format and back, paytool's CSV read by a spreadsheet).
# clang-14 and its runtimes for the second compiler of make test and for libFuzzer (make fuzz);
# clang-tidy-14 (with run-clang-tidy-14) and clang-format-14 for make lint and make format.
test_extra="libgtest-dev libgmock-dev tmux cups-daemon locales poppler-utils dpkg-dev file groff-base faketime
            desktop-file-utils lintian gnumeric
            clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14"
deb_extra="dpkg-dev file"
bench_extra="libbenchmark-dev"

case "${1:-build}" in
    build) wanted="$build" ;;
    test) wanted="$build $test_extra" ;;
    deb) wanted="$build $deb_extra" ;;
    bench) wanted="$build $bench_extra" ;;
    *) echo "usage: $0 build|test|deb|bench" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
    echo "Missing packages. Run, as root:"
    echo "  apt-get install -y --no-install-recommends$missing"
    exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq

# The tests start a cupsd of their own: the system's CUPS service is neither started by the
# install (a policy-rc.d that refuses every start, for as long as apt runs) nor left enabled
# for the next boot. A policy-rc.d already in place is kept as it was.
policy=/usr/sbin/policy-rc.d
own_policy=""
case " $missing " in
    *" cups-daemon "*)
        if [ ! -e "$policy" ]; then
            printf '#!/bin/sh\n# Installing the desks test dependencies: no service starts.\nexit 101\n' >"$policy"
            chmod 755 "$policy"
            own_policy=yes
        fi
        ;;
esac
status=0
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing || status=$?
if [ -n "$own_policy" ]; then rm -f "$policy"; fi
case " $missing " in
    *" cups-daemon "*)
        if command -v systemctl >/dev/null 2>&1; then
            systemctl --quiet disable cups.service cups.socket cups.path 2>/dev/null || true
            systemctl --quiet stop cups.service cups.socket cups.path 2>/dev/null || true
        fi
        if command -v update-rc.d >/dev/null 2>&1 && [ -e /etc/init.d/cups ]; then
            update-rc.d cups disable >/dev/null 2>&1 || true
        fi
        ;;
esac
exit "$status"
