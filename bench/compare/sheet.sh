#!/bin/bash
# Sheet export against montage, vips arrayjoin, ffmpeg's tile filter, the
# one-thread export (as it was before it used the pool) and the FreeImage
# decode + paste + encode floor, on every core and pinned to two, on 256 frames of 128x128 (16
# across) and 64 of 512x512 (8 across). Every output is checked pixel for
# pixel against twbench's; all are written at zlib level 6.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools sheet hyperfine montage vips ffmpeg compare
RUNS=${RUNS:-5}
make_work sheet

status=0
run_set() {
    local count=$1 size=$2 across=$3
    local rows=$(( (count + across - 1) / across ))
    local dir="$work/frames-$size" out="$work/out-$size"
    mkdir -p "$out"
    "$TWBENCH" sheetframes "$dir" "$count" "$size"
    local list
    list=$(cd "$dir" && ls f*.png | sed "s|^|$dir/|" | tr '\n' ' ')
    list=${list% }

    local -A cmd=(
        [twbench]="'$TWBENCH' sheet '$dir' '$out/twbench.png' --columns $across"
        [serial]="'$TWBENCH' sheet '$dir' '$out/serial.png' --columns $across --threads 1"
        [floor]="'$TWBENCH' sheetfloor '$dir' '$out/floor.png' --columns $across"
        [montage]="montage -background none -geometry +0+0 -tile ${across}x '$dir'/*.png -define png:compression-level=6 '$out/montage.png'"
        [vips]="vips arrayjoin '$list' '$out/vips.png[compression=6]' --across $across"
        [ffmpeg]="ffmpeg -v error -y -start_number 0 -i '$dir/f%03d.png' -vf tile=${across}x${rows} -frames:v 1 -compression_level 6 -update 1 '$out/ffmpeg.png'"
    )
    local names=(twbench serial floor montage vips ffmpeg)
    # The same commands pinned to two cores (their outputs are the same files).
    local name
    for name in twbench montage vips ffmpeg; do
        cmd[$name-2]="$PIN ${cmd[$name]}"
    done
    local timedNames=("${names[@]}" twbench-2 montage-2 vips-2 ffmpeg-2)

    echo "-- $count frames of ${size}x${size}, $across across"
    for name in "${names[@]}"; do
        eval "${cmd[$name]}" || { echo "sheet: $name failed" >&2; status=1; return; }
    done
    # The sheet made on the pool is the file the one-thread loop makes.
    if ! cmp -s "$out/twbench.png" "$out/serial.png"; then
        echo "sheet: the file made on $CORES cores differs from the one-thread file" >&2
        status=1
    fi
    for name in floor montage vips ffmpeg; do
        local diff
        diff=$(compare -metric AE "$out/twbench.png" "$out/$name.png" null: 2>&1 || true)
        if [ "$diff" != "0" ]; then
            echo "sheet: $name differs from twbench: $diff pixels" >&2
            status=1
        fi
    done

    local -A time
    for name in "${timedNames[@]}"; do
        timed 1 "$work/$name-$size.json" "${cmd[$name]}" >/dev/null
        time[$name]=$(median "$work/$name-$size.json")
    done
    for name in "${timedNames[@]}"; do
        local file=${name%-2}
        [ "$file" = twbench ] || [ "$file" = serial ] || [ -f "$out/$file.png" ] || file=twbench
        printf '  %-10s median %s  output %s bytes\n' "$name" "$(seconds "${time[$name]}")" \
            "$(stat -c %s "$out/$file.png")"
    done
    for name in floor montage vips ffmpeg; do
        printf '  twbench / %-8s %s\n' "$name" "$(ratio "${time[twbench]}" "${time[$name]}")"
    done
    local peer
    for peer in ffmpeg montage; do
        goal "twbench / $peer, $CORES cores" "$(ratio "${time[twbench]}" "${time[$peer]}")" "<" 1
        goal "twbench / $peer, 2 cores" "$(ratio "${time[twbench-2]}" "${time[$peer-2]}")" "<" 1
    done
    if [ "$size" -le 128 ]; then
        goal "twbench / vips, $CORES cores" "$(ratio "${time[twbench]}" "${time[vips]}")" "<" 1
        goal "twbench / vips, 2 cores" "$(ratio "${time[twbench-2]}" "${time[vips-2]}")" "<" 1
    else
        printf '  %-44s %s (%s cores), %s (2 cores): how far behind vips (see png.sh)\n' \
            "twbench / vips" "$(ratio "${time[twbench]}" "${time[vips]}")" "$CORES" \
            "$(ratio "${time[twbench-2]}" "${time[vips-2]}")"
    fi
    goal "twbench / one-thread (today's) time" "$(ratio "${time[twbench]}" "${time[serial]}")" "<=" 1
    goal "file bytes / one-thread file bytes" \
        "$(ratio "$(stat -c %s "$out/twbench.png")" "$(stat -c %s "$out/serial.png")")" "<=" 1
}

run_set 256 128 16
run_set 64 512 8
exit $status
