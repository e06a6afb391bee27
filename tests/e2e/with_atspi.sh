#!/usr/bin/env bash
# Runs one command with an accessibility bus, as on a desktop with a screen reader: a private session
# bus (dbus-run-session), AT-SPI's bus launcher on it, and Qt's bridge to it switched on. Qt hands
# accessibility events on only while such a bus is there. Run it on an X server (with_xvfb.sh).
#
# Usage: with_atspi.sh COMMAND [ARGUMENT...]
# Exit status: the command's, or 77 (a skip for ctest) when what it needs is missing.
set -uo pipefail

skip() {
    echo "SKIP: $* (scripts/deps installs what is needed)"
    exit 77
}
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "at-spi-bus-launcher is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"

if [ -z "${QUORVEL_IN_SESSION_BUS:-}" ]; then
    QUORVEL_IN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

# Without the display: Qt finds the bus through the session bus, and a launcher that connected to the X
# server and left would make it reset just as the program connects, which then fails.
env -u DISPLAY "$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null; wait "$launcher_pid" 2>/dev/null' EXIT
# Qt's bridge switches itself on when a screen reader says it runs; here none does.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The tests fail rather than skip when no event arrives on this bus.
export QUORVEL_ACCESSIBILITY_BUS=1
"$@"
