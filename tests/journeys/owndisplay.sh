#!/bin/sh
# Usage: owndisplay.sh command [args ...]
# Runs the command on an X server of its own (Xvfb picks a free display
# number itself), so that no window of a test running beside it can take the
# keyboard focus: the journeys type shortcuts, which go to the focus window.
fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/twdisplay.XXXXXX") || exit 1
mkfifo "$fifo_dir/fd" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo_dir/fd" 2>"$fifo_dir/log" &
xvfb=$!
read -r number <"$fifo_dir/fd"
if [ -z "$number" ]; then
    cat "$fifo_dir/log" >&2
    kill "$xvfb" 2>/dev/null
    rm -rf "$fifo_dir"
    exit 1
fi
DISPLAY=":$number"
export DISPLAY
"$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$fifo_dir"
exit $rc
