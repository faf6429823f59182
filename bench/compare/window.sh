#!/bin/bash
# The real window under Xvfb (twbench window):
# - import, end to end: a 500-frame and a 2000-frame GIF (ffmpeg testsrc)
#   imported through the grid, from the call to the closed progress dialog,
#   against a bare `ffmpeg -i FILE %04d.png` split of the same file, in
#   ROUNDS (default 3) alternating rounds, medians compared; peak RSS; the
#   one undo step of the import; the GUI thread's stalls in the last round.
# - trim: 500 imported PNG frames with transparent borders, "Trim Extra Alpha"
#   from the grid: how long the GUI thread is blocked, and the peak RSS.
# - a 300-frame 640x360 mp4 imported the same way.
# FRAMES (default "500 2000"), MOVIE_FRAMES (default 300, 0: none) and
# TRIM_FRAMES (default 500, 0: none) size the runs.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools window ffmpeg xvfb-run

if [ -z "${TW_WINDOW_IN_XVFB:-}" ]; then
    exec env TW_WINDOW_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1
make_work window
own_settings
mkdir -p "$work/tmp"
ffmpeg_bin=$(command -v ffmpeg)
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
status=0

# split_and_import FILE NAME: ROUNDS (default 3) rounds, each a bare split of
# FILE then its import through the window; sets bare_ms and ms to the median
# of each (a single split swings by a fifth on a shared machine) and
# ratios to the rounds' own ratios; $work/NAME.txt is the last import's
# report. Returns 1 when an import failed.
split_and_import() {
    local file=$1 name=$2 round start b m
    local bares=() imports=()
    ratios=
    for round in $(seq "${ROUNDS:-3}"); do
        rm -rf "$work/out" && mkdir "$work/out"
        start=$(date +%s.%N)
        "$ffmpeg_bin" -v error -i "$file" -f image2 "$work/out/%04d.png"
        b=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", (e - s) * 1000 }')
        rm -rf "$work/tmp" && mkdir -p "$work/tmp"
        if ! TMPDIR="$work/tmp" "$TWBENCH" window import "$file" >"$work/$name.txt" 2>"$work/$name.err"; then
            echo "window: the import of $(basename "$file") failed" >&2
            tail -5 "$work/$name.err" >&2
            return 1
        fi
        m=$(value import-ms "$work/$name.txt")
        bares+=("$b")
        imports+=("$m")
        ratios="$ratios $(ratio "$m" "$b")x"
    done
    bare_ms=$(printf '%s\n' "${bares[@]}" | median_of)
    ms=$(printf '%s\n' "${imports[@]}" | median_of)
}

declare -A import_ms
for n in ${FRAMES:-500 2000}; do
    gif="$work/g$n.gif"
    "$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v "$n" "$gif"
    if ! split_and_import "$gif" "import$n"; then
        status=1
        continue
    fi
    out="$work/import$n.txt"
    import_ms[$n]=$ms
    echo "-- import $n frames: $(value frames "$out" | cut -d. -f1) rows in $(seconds "$(awk -v a="$ms" 'BEGIN { print a / 1000 }')")," \
         "bare ffmpeg split $(seconds "$(awk -v a="$bare_ms" 'BEGIN { print a / 1000 }')") (medians of ${ROUNDS:-3})," \
         "ratio $(ratio "$ms" "$bare_ms")x (goal <= 2x); rounds:$ratios"
    echo "   peak RSS $(( $(value peak-rss-kb "$out" | cut -d. -f1) / 1024 )) MiB" \
         "(window alone $(( $(value peak-rss-kb-start "$out" | cut -d. -f1) / 1024 )) MiB);" \
         "undo step \"$(sed -n 's/^undo-text //p' "$out")\": $(value undo-ms "$out") ms," \
         "$(value undo-left "$out" | cut -d. -f1) rows left"
    echo "   GUI thread during the import: longest stall $(value import-stall-max-ms "$out" | cut -d. -f1) ms," \
         "$(value import-stall-over-50-ms "$out" | cut -d. -f1) ms in stalls over 50 ms"
done
# A movie: MOVIE_FRAMES (default 300) frames of 640x360 H.264, the same way.
n=${MOVIE_FRAMES:-300}
if [ "$n" != 0 ]; then
    movie="$work/m$n.mp4"
    "$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -frames:v "$n" -pix_fmt yuv420p "$movie"
    if split_and_import "$movie" "movie$n"; then
        out="$work/movie$n.txt"
        echo "-- import a $n-frame 640x360 mp4: $(value frames "$out" | cut -d. -f1) rows in $(seconds "$(awk -v a="$ms" 'BEGIN { print a / 1000 }')")," \
             "bare ffmpeg split $(seconds "$(awk -v a="$bare_ms" 'BEGIN { print a / 1000 }')") (medians of ${ROUNDS:-3})," \
             "ratio $(ratio "$ms" "$bare_ms")x (goal <= 2x); rounds:$ratios; peak RSS $(( $(value peak-rss-kb "$out" | cut -d. -f1) / 1024 )) MiB"
    else
        status=1
    fi
fi

if [ -n "${import_ms[500]:-}" ] && [ -n "${import_ms[2000]:-}" ]; then
    echo "import 2000 / 500 frames: $(ratio "${import_ms[2000]}" "${import_ms[500]}")x (goal <= 4.5x)"
fi

# Trim: TRIM_FRAMES frames of 128x128 with a transparent border around content
# (0: none).
n=${TRIM_FRAMES:-500}
if [ "$n" != 0 ]; then
    mkdir -p "$work/trim"
    "$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=96x96:rate=25 -frames:v "$n" \
        -vf "format=rgba,pad=128:128:16:16:color=black@0" "$work/trim/f%04d.png"
    out="$work/trim.txt"
    if TMPDIR="$work/tmp" "$TWBENCH" window trim "$work/trim" >"$out" 2>"$work/trim.err"; then
        echo "-- trim $(value frames "$out" | cut -d. -f1) frames from the grid: GUI thread blocked" \
             "$(value trim-ms "$out") ms; peak RSS $(( $(value peak-rss-kb-before-trim "$out" | cut -d. -f1) / 1024 ))" \
             "MiB before, $(( $(value peak-rss-kb-after-trim "$out" | cut -d. -f1) / 1024 )) MiB after;" \
             "step \"$(sed -n 's/^undo-text //p' "$out")\""
    else
        echo "window: the trim failed" >&2
        tail -5 "$work/trim.err" >&2
        status=1
    fi
fi
exit $status
