#!/bin/bash
# Frame import (twbench import) against the same ffmpeg command line run
# bare (same binary, a fresh output folder from --prepare), on a 300-frame
# 640x360 H.264 movie and a 100-frame 320x240 GIF; also prints the longest
# stall of twbench's event loop during an import.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools import hyperfine ffmpeg
RUNS=${RUNS:-5}
make_work import
mkdir -p "$work/tmp"
ffmpeg_bin=$(command -v ffmpeg)

"$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=640x360:rate=30 -frames:v 300 \
    -c:v libx264 -pix_fmt yuv420p "$work/movie.mp4"
"$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=320x240:rate=10 -frames:v 100 "$work/anim.gif"

status=0
run_one() {
    local file=$1 expected=$2
    local name
    name=$(basename "$file")
    local out
    out=$(TMPDIR="$work/tmp" "$TWBENCH" import "$file" --stall 2>/dev/null)
    local count stall
    count=$(echo "$out" | head -1)
    stall=$(echo "$out" | sed -n 's/^stall //p')
    if [ "$count" != "$expected" ]; then
        echo "import: $name gave $count frames, expected $expected" >&2
        status=1
        return
    fi
    local bare="'$ffmpeg_bin' -i '$file' -fps_mode passthrough -f image2 '$work/out/$name-frame%03d.png'"
    local ours="TMPDIR='$work/tmp' '$TWBENCH' import '$file'"
    timed 1 "$work/times.json" --prepare "rm -rf '$work/out' && mkdir '$work/out'" \
        "$bare" "$ours" >/dev/null 2>&1
    local b o
    b=$(median "$work/times.json" 1)
    o=$(median "$work/times.json" 2)
    echo "-- $name: $count frames"
    printf '  twbench import median %s\n  bare ffmpeg    median %s\n' "$(seconds "$o")" "$(seconds "$b")"
    printf '  twbench / ffmpeg %s (goal <= 1.10)\n' "$(ratio "$o" "$b")"
    printf '  twbench without its start-up / ffmpeg %s\n' \
        "$(awk -v a="$o" -v s="$startup" -v b="$b" 'BEGIN { printf "%.2f", (a - s) / b }')"
    printf '  longest stall %s ms (goal <= 50)\n' "$stall"
}

# twbench's own start-up and exit (Qt and the core libraries), which an
# import inside the running application does not pay.
"$ffmpeg_bin" -v error -y -f lavfi -i testsrc=size=16x16 -frames:v 1 "$work/still.png"
timed 1 "$work/still.json" "TMPDIR='$work/tmp' '$TWBENCH' import '$work/still.png'" >/dev/null 2>&1
startup=$(median "$work/still.json")
echo "-- twbench start-up and exit (import of one still): median $(seconds "$startup")"

run_one "$work/movie.mp4" 300
run_one "$work/anim.gif" 100
exit $status
