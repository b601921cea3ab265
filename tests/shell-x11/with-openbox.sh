#!/bin/sh
# Runs a command on the current X display under a real window manager: starts openbox, waits
# until it manages the screen, runs the command and stops openbox again. Usage:
#   with-openbox.sh <command> [arguments...]
set -u
if [ -z "${DISPLAY:-}" ]; then
    echo "with-openbox: no DISPLAY" >&2
    exit 2
fi
# A configuration of our own, so that the user's and the system's settings play no part.
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
XDG_CONFIG_HOME="$config_home" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# On a busy machine openbox may take seconds to start: it has thirty.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "with-openbox: openbox did not start" >&2
        kill "$wm" 2>/dev/null
        exit 2
    fi
    sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
