#!/bin/bash
# Preview playback rate: 500 frames of 256x256 (ffmpeg testsrc) playing in
# the sidebar's preview at 32 fps for 10 s, against a plain Image whose
# source a Timer swaps at the same rate; then the rate reached at 100 fps.
# Runs inside one Xvfb display.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools preview ffmpeg xvfb-run

if [ -z "${TW_PREVIEW_IN_XVFB:-}" ]; then
    exec env TW_PREVIEW_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1
SECONDS_RUN=${SECONDS_RUN:-10}

make_work preview
own_settings
mkdir -p "$work/frames"
ffmpeg -v error -f lavfi -i testsrc=size=256x256:rate=25 -frames:v 500 "$work/frames/f%04d.png"

run() { "$TWBENCH" preview "$work/frames" "$1" "$SECONDS_RUN" "$2" 256 > "$work/$2-$1.txt"; }
value() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt"; }

for fps in 32 100; do
    run "$fps" app
    run "$fps" baseline
    for mode in app baseline; do
        t=$(value "$mode-$fps" ticks); e=$(value "$mode-$fps" expected)
        s=$(value "$mode-$fps" shown); p=$(value "$mode-$fps" p95_ms)
        echo "$mode at $fps fps: ticks $t of $e ($(ratio "$((t * 100))" "$e")%), shown $s ($(ratio "$((s * 100))" "$((t > 0 ? t : 1))")% of ticks), p95 interval $p ms"
    done
    a=$(value "app-$fps" shown); b=$(value "baseline-$fps" shown)
    echo "preview / plain Image frames shown at $fps fps: $(ratio "$a" "$((b > 0 ? b : 1))") (goal >= 0.90 at 32 fps)"
done
echo "goals at 32 fps: ticks >= 97% of 320, shown >= 90% of ticks, p95 <= 62 ms"
