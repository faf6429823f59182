#!/bin/bash
# Image provider latency on 1024x1024 RGBA frames: loads (misses), cache hits
# and QImageReader decoding the same PNGs, per image. Goal: a hit at least 5x
# faster than QImageReader.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
COUNT=${COUNT:-50}
make_work provider

"$TWBENCH" trimmerframes "$work/frames" "$COUNT" 1024
echo "-- $COUNT frames of 1024x1024 RGBA"
"$TWBENCH" provider "$work/frames" 2>/dev/null | tee "$work/out.txt" | sed 's/^/  /'
speedup=$(sed -n 's/^qimagereader \/ hit //p' "$work/out.txt")
awk -v r="$speedup" 'BEGIN { printf "  hit speed-up over QImageReader %sx (goal at least 5x)\n", r; exit !(r >= 5) }'
