#!/usr/bin/env bash
# Runs one command on a private X server (Xvfb) with Qt's X11 platform, for the checks that need a
# real X server (the end-to-end scenarios, other programs holding the clipboard, screen readers).
#
# Usage: with_xvfb.sh COMMAND [ARGUMENT...]
# Exit status: the command's, or 77 (a skip for ctest) when Xvfb is missing or does not start.
set -uo pipefail

skip() {
    echo "SKIP: $* (scripts/deps installs what is needed)"
    exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks it and writes its number.
exec 3>"$work/display"
# The server resets itself whenever its last client leaves, so that each program of a check meets it as
# new (its keyboard's state included); a connection that comes during a reset is refused, so nothing but
# the checks' own programs may connect to it and leave.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start: $(cat "$work/xvfb.log")"

export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER
"$@"
status=$?
# What the server said, when what ran on it failed: a server that went away shows here.
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    kill -0 "$xvfb_pid" 2>/dev/null || echo "The X server on $DISPLAY has ended"
    [ -s "$work/xvfb.log" ] && sed 's/^/Xvfb: /' "$work/xvfb.log"
fi
exit "$status"
