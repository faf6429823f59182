#!/bin/bash
# Peak memory of refusing large files that are no picture: COUNT (default 8)
# files of 1 GiB of zeros (sparse: they take no room) named .png, loaded at
# once on the thread pool through the image provider with `twbench loads`,
# as the grid's tiles load pasted rows, under /usr/bin/time. Prints the peak
# resident set size and the time; every file must be refused, and the goal
# is at most 128 MiB: a refusal costs a file's first bytes, not its size.
# TWBENCH_BEFORE names another driver (an older build) to run on the same
# files; its peak is printed too.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
need_tools refusemem /usr/bin/time truncate
COUNT=${COUNT:-8}
make_work refusemem

files=()
for i in $(seq 1 "$COUNT"); do
    truncate -s 1G "$work/row$i.png"
    files+=("$work/row$i.png")
done
echo "-- $COUNT files of 1 GiB of zeros named .png, loaded at once"

status=0
# peak NAME DRIVER: prints the peak and the time of the loads, and leaves the
# peak in KiB in $peak_kib.
peak() {
    local name=$1 driver=$2 log="$work/$1.time" out
    if ! out=$(/usr/bin/time -f '%M %e' -o "$log" "$driver" loads "${files[@]}" 2>/dev/null); then
        echo "refusemem: $name failed" >&2
        status=1
        peak_kib=0
        return
    fi
    if [ "$out" != "0 loaded, $COUNT records" ]; then
        echo "refusemem: $name: $out, not 0 loaded and $COUNT records" >&2
        status=1
    fi
    read -r peak_kib wall <"$log"
    printf '  %-8s peak RSS %6d MiB  %6.2f s\n' "$name" $(( peak_kib / 1024 )) "$wall"
}

peak twbench "$TWBENCH"
now_kib=$peak_kib
[ -n "${TWBENCH_BEFORE:-}" ] && peak before "$TWBENCH_BEFORE"
goal "peak RSS / 128 MiB" "$(ratio "$now_kib" 131072)" "<=" 1
exit $status
