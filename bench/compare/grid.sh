#!/bin/bash
# The grid under Xvfb (twbench window grid): GRID_FRAMES (default 1000) small
# PNG frames imported into the real window, then 20 zoom steps out and 20
# back and a scroll from end to end, one step per frame; the intervals
# between frame swaps (goal: p95 <= 33 ms) and whether every row's tile is
# there exactly once. The same steps on a bare GridView of Image delegates
# showing the same files are the baseline.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools grid ffmpeg xvfb-run

if [ -z "${TW_GRID_IN_XVFB:-}" ]; then
    exec env TW_GRID_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1
make_work grid
own_settings
mkdir -p "$work/tmp"
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
int() { value "$1" "$2" | cut -d. -f1; }
status=0

n=${GRID_FRAMES:-1000}
mkdir -p "$work/frames"
ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v "$n" "$work/frames/f%04d.png"

report() { # LABEL OUT
    echo "-- $1: $(int swaps "$2") frames over $(int steps "$2") steps in a $(int window-width "$2")x$(int window-height "$2") window;" \
         "intervals p50 $(value interval-p50-ms "$2") ms, p95 $(value interval-p95-ms "$2") ms (goal <= 33 ms)," \
         "max $(value interval-max-ms "$2") ms; p95 zooming $(value zoom-p95-ms "$2") ms, scrolling" \
         "$(value scroll-p95-ms "$2") ms; $(int stalls "$2") steps drew nothing"
}

out="$work/grid.txt"
if TMPDIR="$work/tmp" "$TWBENCH" window grid "$work/frames" >"$out" 2>"$work/grid.err"; then
    report "grid, $(int rows "$out") rows" "$out"
    echo "   tiles before $(int tiles "$out") / $(int rows "$out") rows, after $(int tiles-after "$out") / $(int rows-after "$out");" \
         "duplicated $(int duplicate-ids "$out") and $(int duplicate-ids-after "$out"), lost $(int missing-ids "$out") and $(int missing-ids-after "$out");" \
         "tiles made (frames on screen) $(int tiles-drawn "$out") and $(int tiles-drawn-after "$out")"
else
    echo "grid: the grid run failed" >&2
    cat "$out" >&2
    tail -5 "$work/grid.err" >&2
    status=1
fi

out="$work/baseline.txt"
if TMPDIR="$work/tmp" "$TWBENCH" window grid-baseline "$work/frames" >"$out" 2>"$work/baseline.err"; then
    report "bare GridView of $(int rows "$out") Image delegates" "$out"
else
    echo "grid: the baseline run failed" >&2
    tail -5 "$work/baseline.err" >&2
    status=1
fi
exit $status
