#!/bin/bash
# Start-up to first frame: the real set-up against a bare Material window
# with a comparable menu bar and tool bar (hyperfine, then alternating rounds),
# then the CPU ticks the idle program uses from 2 s after its first frame
# over 10 s. Runs inside one Xvfb display.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

if [ -z "${TW_STARTUP_IN_XVFB:-}" ]; then
    exec env TW_STARTUP_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1

make_work startup
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
own_settings

hyperfine --style basic --warmup 3 --runs 20 --export-json "$work/startup.json" \
    -n tilewright "$TWBENCH startup app" \
    -n baseline "$TWBENCH startup baseline"
python3 - "$work/startup.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["tilewright"] / r["baseline"]
print(f"startup ratio (tilewright / bare Material window with menus and tool bar): {ratio:.2f}x "
      f"({r['tilewright']*1000:.0f} ms / {r['baseline']*1000:.0f} ms; goal <= 1.3x)")
PY

# The same, alternating: each round starts the program, then the bare window,
# so a change of load on a shared machine falls on both alike.
rounds=${STARTUP_ROUNDS:-20}
for i in $(seq "$rounds"); do
    for mode in app baseline; do
        t0=$(date +%s%N)
        "$TWBENCH" startup "$mode" >/dev/null 2>&1
        echo "$mode $(( ($(date +%s%N) - t0) / 1000 ))" >> "$work/alternating.txt"
    done
done
python3 - "$work/alternating.txt" <<'PY'
import collections, statistics, sys
d = collections.defaultdict(list)
for line in open(sys.argv[1]):
    mode, us = line.split()
    d[mode].append(int(us) / 1000)
a, b = d["app"], d["baseline"]
# Each round's own ratio as well: a change of load on a shared machine
# between rounds falls out of it.
rounds = [x / y for x, y in zip(a, b)]
print(f"startup ratio, {len(a)} alternating rounds: mean {statistics.mean(a) / statistics.mean(b):.2f}x "
      f"({statistics.mean(a):.0f} ms / {statistics.mean(b):.0f} ms), "
      f"median {statistics.median(a) / statistics.median(b):.2f}x, "
      f"median of the rounds' own ratios {statistics.median(rounds):.2f}x; goal <= 1.3x")
PY

# Idle CPU: utime + stime ticks from 2 s after the first frame over 10 s.
fifo="$work/out"
mkfifo "$fifo"
"$TWBENCH" startup app --stay > "$fifo" 2>"$work/stderr" &
pid=$!
exec 3<"$fifo"
line=
if ! read -r -t 30 line <&3 || [ "$line" != "first-frame" ]; then
    echo "idle CPU: the program showed no first frame" >&2
    cat "$work/stderr" >&2
    exit 1
fi
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
exec 3<&-
echo "idle CPU ticks over 10 s (from 2 s after the first frame): $((after - before)) (goal 0)"
