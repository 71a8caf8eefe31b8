#!/bin/sh
# Runs make in the project on Debian 12 from nothing but a POSIX shell and apt: make itself is
# installed first when it is missing (as root), or the command that installs it is named. The
# Makefile's own targets install the rest.
# Usage: scripts/make-target.sh CALLER MAKE-ARGUMENTS...
set -eu
caller=$1
shift
cd "$(dirname "$0")/.."
if ! command -v make >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
        echo "Installing: make"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make
    else
        echo "make is missing. Run:"
        echo "  sudo apt-get install --no-install-recommends make"
        echo "and then $caller again."
        exit 1
    fi
fi
exec make "$@"
