#!/bin/bash
# Why the sheet's PNG file differs in size from vips's and ffmpeg's for the
# same pixels, on the sheet comparison's two corpora (flat-colour frames) and
# on the trim comparison's plasma frames: for each encoder the file's size,
# colour type, chunks, zlib level and row filters (twbench pnginfo), and the
# time of FreeImage's own choices (zlib level 1, the default 6, 9) on the
# decode + paste + encode floor. Only zlib's level can be chosen through
# FreeImage's PNG flags; row filters and chunks cannot.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools png hyperfine vips ffmpeg montage convert
RUNS=${RUNS:-3}
make_work png

plasma() {
    local dir=$1 count=$2 size=$3 i args=() w h x y tx ty tex=$(($3 * 4))
    mkdir -p "$dir"
    RANDOM=$size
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
    done
    convert -seed "$size" '(' -size "${tex}x${tex}" plasma:fuchsia-navy ')' \
        '(' -size "${tex}x${tex}" 'gradient:gray(8%)-white' ')' \
        -alpha off -compose CopyOpacity -composite -write mpr:tex +delete \
        -compose Over "${args[@]}" +adjoin -define png:compression-level=6 "PNG32:$dir/f%03d.png"
}

run_set() {
    local kind=$1 count=$2 size=$3 across=$4
    local rows=$(( (count + across - 1) / across ))
    local dir="$work/$kind-$size" out="$work/out-$kind-$size"
    mkdir -p "$out"
    if [ "$kind" = flat ]; then
        "$TWBENCH" sheetframes "$dir" "$count" "$size"
    else
        plasma "$dir" "$count" "$size"
    fi
    local list
    list=$(cd "$dir" && ls f*.png | sed "s|^|$dir/|" | tr '\n' ' ')
    echo "-- $kind frames, $count of ${size}x${size}, $across across"
    "$TWBENCH" sheet "$dir" "$out/twbench.png" --columns "$across"
    vips arrayjoin "${list% }" "$out/vips.png[compression=6]" --across "$across"
    ffmpeg -v error -y -start_number 0 -i "$dir/f%03d.png" -vf "tile=${across}x${rows}" \
        -frames:v 1 -compression_level 6 -update 1 "$out/ffmpeg.png"
    montage -background none -geometry +0+0 -tile "${across}x" "$dir"/*.png \
        -define png:compression-level=6 "$out/montage.png"
    local level
    for level in 1 9; do
        "$TWBENCH" sheetfloor "$dir" "$out/level$level.png" --columns "$across" --level "$level"
    done
    "$TWBENCH" pnginfo "$out"/twbench.png "$out"/level1.png "$out"/level9.png "$out"/vips.png \
        "$out"/ffmpeg.png "$out"/montage.png | sed 's/^/  /'
    timed 1 "$work/levels-$kind-$size.json" \
        "'$TWBENCH' sheetfloor '$dir' '$out/l.png' --columns $across --level 1" \
        "'$TWBENCH' sheetfloor '$dir' '$out/l.png' --columns $across" \
        "'$TWBENCH' sheetfloor '$dir' '$out/l.png' --columns $across --level 9" >/dev/null
    printf '  floor time at zlib level 1 %s, default (6) %s, 9 %s\n' \
        "$(seconds "$(median "$work/levels-$kind-$size.json" 1)")" \
        "$(seconds "$(median "$work/levels-$kind-$size.json" 2)")" \
        "$(seconds "$(median "$work/levels-$kind-$size.json" 3)")"
    printf '  sheet bytes / vips %s, / ffmpeg %s, / montage %s\n' \
        "$(ratio "$(stat -c %s "$out/twbench.png")" "$(stat -c %s "$out/vips.png")")" \
        "$(ratio "$(stat -c %s "$out/twbench.png")" "$(stat -c %s "$out/ffmpeg.png")")" \
        "$(ratio "$(stat -c %s "$out/twbench.png")" "$(stat -c %s "$out/montage.png")")"
}

run_set flat 256 128 16
run_set flat 64 512 8
run_set plasma 256 128 16
run_set plasma 64 512 8
