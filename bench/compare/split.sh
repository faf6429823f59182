#!/bin/bash
# The real window under Xvfb (twbench window import), from the import's start
# to its first added frame, against a bare `ffmpeg -i FILE %04d.png` split of
# the same file, run one after the other $RUNS times (medians):
# - split: from the program's start of ffmpeg to ffmpeg's last frame line;
# - first frame: from the start of ffmpeg to the first added frame;
# - drawn: the window's frames rendered during the split (the progress
#   dialog's indeterminate bar should not redraw it at every swap).
# GIFs of FRAMES (default "500 2000") frames at 160x120, and a movie of
# MOVIE_FRAMES (default 300; 0: none) frames at 640x360.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools split ffmpeg xvfb-run

if [ -z "${TW_WINDOW_IN_XVFB:-}" ]; then
    exec env TW_WINDOW_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1
make_work split
own_settings
mkdir -p "$work/tmp"
ffmpeg_bin=$(command -v ffmpeg)
runs=${RUNS:-3}
status=0

inputs=()
for n in ${FRAMES:-500 2000}; do
    "$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v "$n" "$work/g$n.gif"
    inputs+=("$work/g$n.gif")
done
if [ "${MOVIE_FRAMES:-300}" -gt 0 ]; then
    "$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -frames:v "${MOVIE_FRAMES:-300}" \
        -pix_fmt yuv420p "$work/m${MOVIE_FRAMES:-300}.mp4"
    inputs+=("$work/m${MOVIE_FRAMES:-300}.mp4")
fi

for input in "${inputs[@]}"; do
    : >"$work/bare" ; : >"$work/split" ; : >"$work/first" ; : >"$work/drawn"
    for ((run = 0; run < runs; ++run)); do
        rm -rf "$work/out" && mkdir "$work/out"
        start=$(date +%s.%N)
        "$ffmpeg_bin" -v error -i "$input" -f image2 "$work/out/%04d.png"
        awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }' >>"$work/bare"
        log="$work/log"
        if ! TMPDIR="$work/tmp" QSG_RENDER_TIMING=1 QT_MESSAGE_PATTERN='%{time process} %{category} %{message}' \
            "$TWBENCH" window import "$input" >"$work/out.txt" 2>"$log"; then
            echo "split: the import of $(basename "$input") failed" >&2
            tail -5 "$log" >&2
            status=1
            continue 2
        fi
        # Times of the program's ffmpeg start, ffmpeg's last frame line and
        # the first added frame; the frames rendered between the first two.
        awk '
            # A message of several lines has its time on its first line only.
            $1 ~ /^[0-9]+\.[0-9]+$/ { stamp = $1 }
            $2 == "default" && $3 == "ffmpeg" && begin == "" { begin = $1 }
            begin == "" { next }
            first == "" && /frame= *[0-9]+/ { end = stamp; drawn += pending; pending = 0 }
            first == "" && /Frame rendered/ { pending++ }
            first == "" && $2 == "qml" && $3 == "Processing" && $4 ~ /^[0-9]+$/ && $4 > 0 { first = $1 }
            END { printf "%.1f %.1f %d\n", (end - begin) * 1000, (first - begin) * 1000, drawn }
        ' "$log" >"$work/times"
        read -r split first drawn <"$work/times"
        echo "$split" >>"$work/split"
        echo "$first" >>"$work/first"
        echo "$drawn" >>"$work/drawn"
    done
    bare=$(median_of <"$work/bare")
    split=$(median_of <"$work/split")
    first=$(median_of <"$work/first")
    drawn=$(median_of <"$work/drawn")
    echo "-- $(basename "$input"): split $(seconds "$(awk -v a="$split" 'BEGIN { print a / 1000 }')")," \
         "first frame at $(seconds "$(awk -v a="$first" 'BEGIN { print a / 1000 }')")," \
         "bare ffmpeg split $(seconds "$(awk -v a="$bare" 'BEGIN { print a / 1000 }')");" \
         "split / bare $(ratio "$split" "$bare")x, first frame / bare $(ratio "$first" "$bare")x;" \
         "$drawn frames drawn during the split (medians of $runs)"
done
exit $status
