#!/bin/bash
# Numbered frame files: 256 RGBA frames of 128x128 written as f0.png ...
# f255.png by twbench files on every core, pinned to two, and with one thread
# (the export as it was before it used the pool), with ffmpeg writing the
# same frames as numbered PNGs for reference. The files made on the pool are
# checked byte for byte against the one-thread files.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools files hyperfine ffmpeg
RUNS=${RUNS:-5}
COUNT=${COUNT:-256}
SIZE=${SIZE:-128}
make_work files

dir="$work/frames"
"$TWBENCH" sheetframes "$dir" "$COUNT" "$SIZE"
mkdir -p "$work/many" "$work/two" "$work/one" "$work/ffmpeg"
echo "-- $COUNT frames of ${SIZE}x${SIZE} as numbered files"

declare -A cmd=(
    [many]="'$TWBENCH' files '$dir' '$work/many'"
    [two]="$PIN '$TWBENCH' files '$dir' '$work/two'"
    [one]="'$TWBENCH' files '$dir' '$work/one' --threads 1"
    [ffmpeg]="ffmpeg -v error -y -start_number 0 -i '$dir/f%03d.png' -start_number 0 -compression_level 6 '$work/ffmpeg/f%d.png'"
)
names=(many two one ffmpeg)
status=0
for name in "${names[@]}"; do
    eval "${cmd[$name]}" || { echo "files: $name failed" >&2; exit 1; }
done
for name in many two; do
    if ! diff -rq "$work/one" "$work/$name" >/dev/null; then
        echo "files: the files made by '$name' differ from the one-thread files" >&2
        status=1
    fi
done
[ "$(ls "$work/one" | wc -l)" -eq "$COUNT" ] || { echo "files: not $COUNT files" >&2; status=1; }

declare -A time
for name in "${names[@]}"; do
    timed 1 "$work/$name.json" "${cmd[$name]}" >/dev/null
    time[$name]=$(median "$work/$name.json")
done
printf '  twbench files, %s cores  %s\n' "$CORES" "$(seconds "${time[many]}")"
printf '  twbench files, 2 cores  %s\n' "$(seconds "${time[two]}")"
printf '  twbench files, 1 thread %s\n' "$(seconds "${time[one]}")"
printf '  ffmpeg, numbered PNGs   %s\n' "$(seconds "${time[ffmpeg]}")"
goal "$CORES cores / 1 thread (today's)" "$(ratio "${time[many]}" "${time[one]}")" "<=" 0.5
printf '  2 cores / 1 thread                            %s\n' "$(ratio "${time[two]}" "${time[one]}")"
printf '  twbench %s cores / ffmpeg                      %s\n' "$CORES" "$(ratio "${time[many]}" "${time[ffmpeg]}")"
exit $status
