#!/bin/sh
# Installs the Debian packages the build and the tests need, when some are missing.
# As root it runs apt-get; otherwise it prints the one line to run and fails.
#   tools/install-deps.sh build   what building the desks needs
#   tools/install-deps.sh test    that, and what the tests need besides
set -eu

build="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libcups2-dev
       libcairo2-dev libfontconfig-dev fonts-dejavu-core"
test_extra="tmux faketime cups-daemon locales poppler-utils"

case "${1:-build}" in
    build) wanted="$build" ;;
    test) wanted="$build $test_extra" ;;
    *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "Missing packages. Run, as root:"
    echo "  apt-get install -y$missing"
    exit 1
fi
