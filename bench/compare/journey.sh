#!/bin/bash
# Journey 1 in the real window, from the drop of a 48-frame 160x120 mp4 to the
# written sprite sheet (import, trim, 8 columns, Export as Sheet), against
# the pipeline a user would otherwise run for the same sheet, in the same
# run: ffmpeg -i movie.mp4 f%03d.png, then montage -tile 8x.
# TW_JOURNEYS names the journey executable (default: build/tests/tst_journeys).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
journeys=${TW_JOURNEYS:-$here/../build/tests/tst_journeys}
runs=${RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/twjourney.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The journey needs a real display of its own, not the offscreen platform.
unset QT_QPA_PLATFORM

ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=24 -frames:v 48 \
    -c:v libx264 -pix_fmt yuv420p "$work/movie.mp4"

program=()
for i in $(seq "$runs"); do
    log="$work/journey$i.log"
    "$here/../tests/isolate.sh" LANG=C.UTF-8 -- "$here/../tests/journeys/owndisplay.sh" \
        "$journeys" movieToSheet >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    program+=("$(sed -n 's/.*drop to written sheet: \([0-9]*\) ms.*/\1/p' "$log")")
done

pipeline=()
for i in $(seq "$runs"); do
    rm -rf "$work/p" && mkdir "$work/p"
    start=$(date +%s%N)
    ffmpeg -nostdin -v error -i "$work/movie.mp4" "$work/p/f%03d.png"
    montage "$work"/p/f*.png -tile 8x -geometry +0+0 -background none "$work/p/sheet.png"
    end=$(date +%s%N)
    pipeline+=($(( (end - start) / 1000000 )))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
p=$(median "${program[@]}")
q=$(median "${pipeline[@]}")
echo "journey 1, drop to written sheet (ms): ${program[*]}  median $p"
echo "ffmpeg + montage pipeline (ms):       ${pipeline[*]}  median $q"
awk -v p="$p" -v q="$q" 'BEGIN { printf "ratio journey / pipeline: %.2f (goal <= 1.5)\n", p / q }'
