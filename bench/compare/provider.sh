#!/bin/bash
# Image provider latency on 1024x1024 RGBA frames: loads (misses), cache hits
# and QImageReader decoding the same PNGs, per image. Goal: a hit at least 5x
# faster than QImageReader.
set -euo pipefail
: "${TWBENCH:?TWBENCH names the twbench driver}"
COUNT=${COUNT:-50}
work=$(mktemp -d "${TMPDIR:-/tmp}/twbench-provider.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$TWBENCH" trimmerframes "$work/frames" "$COUNT" 1024
echo "-- $COUNT frames of 1024x1024 RGBA"
"$TWBENCH" provider "$work/frames" 2>/dev/null | tee "$work/out.txt" | sed 's/^/  /'
ratio=$(sed -n 's/^qimagereader \/ hit //p' "$work/out.txt")
awk -v r="$ratio" 'BEGIN { printf "  hit speed-up over QImageReader %sx (goal at least 5x)\n", r; exit !(r >= 5) }'
