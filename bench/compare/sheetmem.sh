#!/bin/bash
# Peak memory of a very large sheet export: 8 generated frames of SIZE x SIZE
# (SIZE defaults to 8192: a 16384 x 32768 sheet, 2 GiB of pixels) exported 2
# across with `twbench sheet`, once per depth in DEPTHS (default 32), under
# /usr/bin/time. Prints the peak resident set size against the sheet's own
# pixel bytes; the goal is the sheet plus the frames decoded at once (one per
# core, at most 1 GiB of them) plus 64 MiB for the program itself: at SIZE
# 8192, 3 GiB, 1.5 times the sheet.
# TWBENCH_BEFORE names another driver (an older build) to run on the same
# frames: its peak is printed too and its files must be the same bytes.
# When the temporary folder has too little room for the frames, the sheet's
# temporary storage and the output, SIZE falls back to 4096 (and says so).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools sheetmem /usr/bin/time cmp df
SIZE=${SIZE:-8192}
DEPTHS=${DEPTHS:-32}
make_work sheetmem

# Room for the sheet's storage, the file being written and the frames.
room_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
need_kib=$(( SIZE * SIZE * 8 * 4 * 3 / 2 / 1024 ))
if [ "$SIZE" -gt 4096 ] && [ "$room_kib" -lt "$need_kib" ]; then
    echo "sheetmem: $(( room_kib / 1024 )) MiB free in $work, $(( need_kib / 1024 )) MiB needed: SIZE 4096" >&2
    SIZE=4096
fi
sheet_bytes=$(( SIZE * 2 * SIZE * 4 * 4 ))
sheet_mib=$(( sheet_bytes / 1048576 ))
frame_bytes=$(( SIZE * SIZE * 4 ))
ahead_bytes=$(( CORES * frame_bytes ))
[ "$ahead_bytes" -le 1073741824 ] || ahead_bytes=1073741824
limit_bytes=$(( sheet_bytes + ahead_bytes + 67108864 ))

"$TWBENCH" sheetframes "$work/frames" 8 "$SIZE"
echo "-- 8 frames of ${SIZE}x${SIZE}, 2 across: a $(( 2 * SIZE ))x$(( 4 * SIZE )) sheet of $sheet_mib MiB"

status=0
# peak NAME DRIVER OUT DEPTH: runs the export, prints its peak and time, and
# leaves the peak in KiB in $peak_kib.
peak() {
    local name=$1 driver=$2 out=$3 depth=$4 log="$work/$1-$4.time"
    if ! /usr/bin/time -f '%M %e' -o "$log" "$driver" sheet "$work/frames" "$out" --columns 2 \
        --bitdepth "$depth"; then
        echo "sheetmem: $name failed at depth $depth" >&2
        status=1
        peak_kib=0
        return
    fi
    read -r peak_kib wall <"$log"
    printf '  %-8s depth %-2s peak RSS %6d MiB (%s x the sheet)  %7.1f s  %s bytes\n' "$name" "$depth" \
        $(( peak_kib / 1024 )) "$(ratio "$(( peak_kib * 1024 ))" "$sheet_bytes")" "$wall" \
        "$(stat -c %s "$out")"
}

for depth in $DEPTHS; do
    peak twbench "$TWBENCH" "$work/sheet-$depth.png" "$depth"
    now_kib=$peak_kib
    if [ -n "${TWBENCH_BEFORE:-}" ]; then
        peak before "$TWBENCH_BEFORE" "$work/before-$depth.png" "$depth"
        if [ -f "$work/before-$depth.png" ] && ! cmp -s "$work/sheet-$depth.png" "$work/before-$depth.png"; then
            echo "sheetmem: the files of twbench and $TWBENCH_BEFORE differ at depth $depth" >&2
            status=1
        fi
        rm -f "$work/before-$depth.png"
    fi
    rm -f "$work/sheet-$depth.png"
    goal "peak RSS / (sheet + frames at once), depth $depth" \
        "$(ratio "$(( now_kib * 1024 ))" "$limit_bytes")" "<=" 1
done
exit $status
