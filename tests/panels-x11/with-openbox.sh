#!/bin/sh
# Runs a program on the display with openbox managing its windows, then ends openbox.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
sleep 1
VISTREL_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
