#!/bin/bash
# Trim against ImageMagick (identify's %@ bounding box) and against the
# single-thread FreeImage decode + alpha bounding box floor, on every core and
# pinned to two, on 256 RGBA frames of 128x128
# and 64 of 512x512, each with a transparent border. The boxes of all three
# are checked against each other before anything is timed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools trim hyperfine convert identify
RUNS=${RUNS:-10}
make_work trim

# make_frames DIR COUNT SIZE: COUNT frames f000.png ... of SIZExSIZE, each a
# random crop of a semi-transparent plasma texture placed at a random spot
# inside a transparent border. The expected boxes go to DIR.boxes.
make_frames() {
    local dir=$1 count=$2 size=$3
    mkdir -p "$dir"
    local tex=$((size * 4)) args=() i w h x y tx ty
    RANDOM=$size
    : >"$dir.boxes"
    for ((i = 0; i < count; i++)); do
        w=$((size / 8 + RANDOM % (size * 3 / 4)))
        h=$((size / 8 + RANDOM % (size * 3 / 4)))
        x=$((1 + RANDOM % (size - w - 1)))
        y=$((1 + RANDOM % (size - h - 1)))
        tx=$((RANDOM % (tex - w)))
        ty=$((RANDOM % (tex - h)))
        args+=('(' -size "${size}x${size}" xc:none
               '(' mpr:tex -crop "${w}x${h}+${tx}+${ty}" +repage ')'
               -geometry "+${x}+${y}" -composite ')')
        printf 'f%03d.png %d %d %d %d\n' "$i" "$x" "$y" $((x + w - 1)) $((y + h - 1)) >>"$dir.boxes"
    done
    convert -seed "$size" '(' -size "${tex}x${tex}" plasma:fuchsia-navy ')' \
        '(' -size "${tex}x${tex}" 'gradient:gray(8%)-white' ')' \
        -alpha off -compose CopyOpacity -composite -write mpr:tex +delete \
        -compose Over "${args[@]}" +adjoin -define png:compression-level=6 "PNG32:$dir/f%03d.png"
}

# ImageMagick's boxes as NAME LEFT TOP RIGHT BOTTOM.
magick_edges() {
    magick_boxes "$1" | awk '{ printf "%s %d %d %d %d\n", $1, $2, $3, $2 + $4 - 1, $3 + $5 - 1 }'
}

status=0
run_set() {
    local count=$1 size=$2
    local dir="$work/frames-$size"
    make_frames "$dir" "$count" "$size"
    echo "-- $count RGBA frames of ${size}x${size} with transparent borders"

    "$TWBENCH" trim "$dir" >"$work/twbench-$size.txt"
    "$TWBENCH" trim "$dir" --threads 1 >"$work/serial-$size.txt"
    "$TWBENCH" trimfloor "$dir" >"$work/floor-$size.txt"
    magick_edges "$dir" >"$work/magick-$size.txt"
    local name
    for name in twbench serial floor magick; do
        if ! cmp -s "$dir.boxes" "$work/$name-$size.txt"; then
            echo "trim: $name boxes differ from the generated ones:" >&2
            diff "$dir.boxes" "$work/$name-$size.txt" | head -5 >&2 || true
            status=1
            return
        fi
    done

    # twbench on every core, pinned to two, and with one thread (the loop as
    # it was before it was spread over the pool); ImageMagick free and pinned.
    local -A cmd=(
        [twbench]="'$TWBENCH' trim '$dir'"
        [twbench2]="$PIN '$TWBENCH' trim '$dir'"
        [serial]="'$TWBENCH' trim '$dir' --threads 1"
        [floor]="'$TWBENCH' trimfloor '$dir'"
        [magick]="identify -format '%f %@\n' '$dir'/*.png"
        [magick2]="$PIN identify -format '%f %@\n' '$dir'/*.png"
    )
    local names=(twbench twbench2 serial floor magick magick2)
    local -A time
    for name in "${names[@]}"; do
        timed 2 "$work/$name-$size.json" "${cmd[$name]}" >/dev/null 2>&1
        time[$name]=$(median "$work/$name-$size.json")
    done
    echo "twbench trim, $CORES cores     $(seconds "${time[twbench]}")"
    echo "twbench trim, 2 cores     $(seconds "${time[twbench2]}")"
    echo "twbench trim, 1 thread    $(seconds "${time[serial]}")"
    echo "decode floor (1 thread)   $(seconds "${time[floor]}")"
    echo "identify %@, $CORES cores      $(seconds "${time[magick]}")"
    echo "identify %@, 2 cores      $(seconds "${time[magick2]}")"
    goal "ImageMagick / twbench, both on 2 cores" "$(ratio "${time[magick2]}" "${time[twbench2]}")" ">=" 3
    goal "twbench on $CORES cores / 1-thread floor" "$(ratio "${time[twbench]}" "${time[floor]}")" "<=" 0.4
    goal "twbench 1 thread / floor" "$(ratio "${time[serial]}" "${time[floor]}")" "<=" 1.3
    echo "  ImageMagick / floor, $CORES cores: $(ratio "${time[magick]}" "${time[floor]}")x (for reference)"
}

run_set 256 128
run_set 64 512
exit $status
