#!/bin/bash
# Peak memory of a frame-file export of very large frames: COUNT (default 12)
# generated frames of one colour of SIZE x SIZE (SIZE defaults to 16384: 1 GiB
# of pixels each, a few hundred KiB on disk) written as numbered PNGs by
# `twbench files` on every core, under /usr/bin/time. Prints the peak
# resident set size against one cell's pixel bytes; the goal is at most two
# cells plus 64 MiB for the program itself, whatever the core count: the
# export works on as many frames at once as fit its bound (1 GiB), here one.
# TWBENCH_BEFORE names another driver (an older build) to run on the same
# frames: its peak is printed too and its files must be the same bytes.
# When the temporary folder has too little room for a frame's decoded source
# and cell on every core, SIZE falls back to 4096 (and says so).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools filesmem /usr/bin/time diff df
SIZE=${SIZE:-16384}
COUNT=${COUNT:-12}
make_work filesmem

cell_bytes=$(( SIZE * SIZE * 4 ))
# Room for a source and a cell of every frame an export without the bound
# would work on at once (two per core), and the files written.
room_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
need_kib=$(( cell_bytes / 1024 * 2 * 2 * CORES ))
if [ "$SIZE" -gt 4096 ] && [ "$room_kib" -lt "$need_kib" ]; then
    echo "filesmem: $(( room_kib / 1024 )) MiB free in $work, $(( need_kib / 1024 )) MiB needed: SIZE 4096" >&2
    SIZE=4096
    cell_bytes=$(( SIZE * SIZE * 4 ))
fi
limit_bytes=$(( 2 * cell_bytes + 67108864 ))

"$TWBENCH" flatframes "$work/frames" "$COUNT" "$SIZE"
echo "-- $COUNT frames of ${SIZE}x${SIZE} ($(( cell_bytes / 1048576 )) MiB each decoded) as numbered files"

status=0
# peak NAME DRIVER OUT: runs the export, prints its peak and time, and leaves
# the peak in KiB in $peak_kib.
peak() {
    local name=$1 driver=$2 out=$3 log="$work/$1.time"
    mkdir -p "$out"
    if ! /usr/bin/time -f '%M %e' -o "$log" "$driver" files "$work/frames" "$out"; then
        echo "filesmem: $name failed" >&2
        status=1
        peak_kib=0
        return
    fi
    read -r peak_kib wall <"$log"
    printf '  %-8s peak RSS %6d MiB (%s x a cell)  %7.1f s\n' "$name" $(( peak_kib / 1024 )) \
        "$(ratio "$(( peak_kib * 1024 ))" "$cell_bytes")" "$wall"
}

peak twbench "$TWBENCH" "$work/out"
now_kib=$peak_kib
[ "$(ls "$work/out" | wc -l)" -eq "$COUNT" ] || { echo "filesmem: not $COUNT files" >&2; status=1; }
if [ -n "${TWBENCH_BEFORE:-}" ]; then
    peak before "$TWBENCH_BEFORE" "$work/before"
    if ! diff -rq "$work/out" "$work/before" >/dev/null; then
        echo "filesmem: the files of twbench and $TWBENCH_BEFORE differ" >&2
        status=1
    fi
fi
goal "peak RSS / (2 cells + 64 MiB)" "$(ratio "$(( now_kib * 1024 ))" "$limit_bytes")" "<=" 1
exit $status
