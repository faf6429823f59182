#!/bin/bash
# Trimming against ImageMagick on 500 frames of 256x256 with transparent
# borders: every box (per frame and the union of all) is checked against
# `identify -format '%@'` and `convert ... -layers merge`, then the trimmer is
# timed against ImageMagick and against the decode-only floor (each frame
# opened through the still-image converter, nothing else).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools trimmer hyperfine identify convert
RUNS=${RUNS:-5}
COUNT=${COUNT:-500}
SIZE=${SIZE:-256}
make_work trimmer

dir="$work/frames"
"$TWBENCH" trimmerframes "$dir" "$COUNT" "$SIZE"
echo "-- $COUNT frames of ${SIZE}x${SIZE}"

status=0
magick_boxes "$dir" >"$work/im-each.txt"
union=$(cd "$dir" && convert f*.png -background none -layers merge -format '%@' info:)
union=$(echo "$union" | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \4 \1 \2/')
(cd "$dir" && ls f*.png) | sed "s/\$/ $union/" >"$work/im-all.txt"

"$TWBENCH" trimmer "$dir" each >"$work/tw-each.txt"
"$TWBENCH" trimmer "$dir" all >"$work/tw-all.txt"
for kind in each all; do
    if ! diff -q "$work/im-$kind.txt" "$work/tw-$kind.txt" >/dev/null; then
        echo "trimmer: $kind boxes differ from ImageMagick:" >&2
        diff "$work/im-$kind.txt" "$work/tw-$kind.txt" | head -5 >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "  boxes: all $COUNT per-frame boxes and the union match ImageMagick"

declare -A cmd=(
    [all]="'$TWBENCH' trimmer '$dir' all"
    [each]="'$TWBENCH' trimmer '$dir' each"
    [floor]="'$TWBENCH' trimmer '$dir' decode"
    [im-all]="cd '$dir' && convert f*.png -background none -layers merge -format '%@' info:"
    [im-each]="cd '$dir' && identify -format '%@\n' f*.png"
)
names=(all each floor im-all im-each)
declare -A time cputime
for name in "${names[@]}"; do
    if ! timed 1 "$work/$name.json" "${cmd[$name]}" >/dev/null 2>"$work/$name.err"; then
        cat "$work/$name.err" >&2
        exit 1
    fi
    time[$name]=$(median "$work/$name.json")
    cputime[$name]=$(cpu "$work/$name.json")
done
for name in "${names[@]}"; do
    printf '  %-8s median %s, cpu %s\n' "$name" "$(seconds "${time[$name]}")" "$(seconds "${cputime[$name]}")"
done
printf '  trim-all / ImageMagick merge   %s (goal below 1)\n' "$(ratio "${time[all]}" "${time[im-all]}")"
printf '  trim-each / ImageMagick        %s\n' "$(ratio "${time[each]}" "${time[im-each]}")"
printf '  trim-all / decode-only floor   %s (goal at most 1.3)\n' "$(ratio "${time[all]}" "${time[floor]}")"
printf '  trim-each / decode-only floor  %s\n' "$(ratio "${time[each]}" "${time[floor]}")"
printf '  trim-all / floor, cpu time     %s\n' "$(ratio "${cputime[all]}" "${cputime[floor]}")"

# How long the calling (GUI) thread is blocked by one call, measured inside
# the process (best of three calls): on every core, pinned to two, and with
# one thread, which is the trimmer as it was before it used the pool.
blocked() { "$@" | awk -v k="$kind" '$1 == k { print $2 }'; }
for kind in each all; do
    many=$(blocked "$TWBENCH" trimmer "$dir" blocked)
    two=$(blocked $PIN "$TWBENCH" trimmer "$dir" blocked)
    one=$(blocked "$TWBENCH" trimmer "$dir" blocked --threads 1)
    printf '  GUI thread blocked, %-4s %s cores %s ms, 2 cores %s ms, 1 thread %s ms\n' \
        "$kind" "$CORES" "$many" "$two" "$one"
    goal "blocked $kind, $CORES cores / 1 thread" "$(ratio "$many" "$one")" "<=" 0.4
done
exit $status
