#!/bin/bash
# Movie export (twbench movie) against what it must at least do: the frame
# files (twbench files) plus the same ffmpeg lines run directly; 120 RGBA
# frames of 256x256, to GIF and to MP4. Frame counts are checked with ffprobe.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools movie hyperfine ffmpeg ffprobe
RUNS=${RUNS:-5}
make_work movie
mkdir -p "$work/tmp" "$work/files"
ffmpeg_bin=$(command -v ffmpeg)

frames() {
    ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
        -of default=nw=1:nk=1 "$1"
}

# Moderate colour counts (the palette pass of very noisy frames alone takes
# tens of seconds) with a transparent corner.
mkdir -p "$work/frames"
"$ffmpeg_bin" -v error -f lavfi -i testsrc2=size=256x256:rate=24 -frames:v 120 \
    -vf "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(X+Y,64),0,255)'" \
    "$work/frames/f%03d.png"

status=0
run_one() {
    local ext=$1
    local ours="TMPDIR='$work/tmp' '$TWBENCH' movie '$work/frames' '$work/ours.$ext'"
    local files="'$TWBENCH' files '$work/frames' '$work/files'"
    local run
    if [ "$ext" = gif ]; then
        run="'$ffmpeg_bin' -y -i '$work/files/f%d.png' -vf palettegen -update 1 '$work/files/palette.png' && '$ffmpeg_bin' -y -framerate 24 -i '$work/files/f%d.png' -f image2 -pattern_type none -i '$work/files/palette.png' -lavfi paletteuse=alpha_threshold=128 -gifflags -offsetting '$work/bare.$ext'"
    else
        run="'$ffmpeg_bin' -y -r 24 -f image2 -i '$work/files/f%d.png' -vf 'pad=ceil(iw/2)*2:ceil(ih/2)*2' -pix_fmt yuv420p '$work/bare.$ext'"
    fi
    local bare="$files && $run"
    eval "$ours" >/dev/null 2>&1 || { echo "movie: twbench movie $ext failed" >&2; status=1; return; }
    eval "$bare" >/dev/null 2>&1 || { echo "movie: bare $ext failed" >&2; status=1; return; }
    local n b
    n=$(frames "$work/ours.$ext")
    b=$(frames "$work/bare.$ext")
    if [ "$n" != 120 ] || [ "$b" != 120 ]; then
        echo "movie: $ext has $n frames (bare $b), expected 120" >&2
        status=1
        return
    fi
    timed 1 "$work/times.json" --prepare "rm -rf '$work/files' && mkdir '$work/files'" \
        "$ours" "$bare" >/dev/null 2>&1
    local o m
    o=$(median "$work/times.json" 1)
    m=$(median "$work/times.json" 2)
    echo "-- $ext: 120 frames of 256x256"
    printf '  twbench movie          median %s\n  files + bare ffmpeg    median %s\n' "$(seconds "$o")" "$(seconds "$m")"
    printf '  twbench / baseline %s (goal <= 1.20)\n' "$(ratio "$o" "$m")"
}

run_one gif
run_one mp4
exit $status
