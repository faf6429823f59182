#!/bin/bash
# Document edits: 1000 and 2000 frames added to the frame document in one
# "Import Images" group (placeholder rows plus each frame's image size, no
# image loaded), then undo and redo of the group, against a plain ListModel
# append of the same rows. Each figure is the median of $REPEATS fresh
# documents in one process (twbench document N REPEATS).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
REPEATS=${REPEATS:-7}
make_work document

for n in 1000 2000; do
    "$TWBENCH" document "$n" "$REPEATS" >"$work/$n.txt" 2>"$work/$n.err" || {
        cat "$work/$n.err" >&2
        exit 1
    }
done
phase() { awk -v p="$2" '$1 == p { print $2 }' "$work/$1.txt"; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a }'; }

for n in 1000 2000; do
    echo "-- $n frames: add $(ms "$(phase "$n" add)"), undo $(ms "$(phase "$n" undo)")," \
         "redo $(ms "$(phase "$n" redo)"), plain append $(ms "$(phase "$n" plain)")"
done
for p in add undo redo; do
    echo "$p 2000 / 1000 frames: $(ratio "$(phase 2000 "$p")" "$(phase 1000 "$p")")x (goal <= 2.3x)"
done
for n in 1000 2000; do
    echo "add / plain append, $n frames: $(ratio "$(phase "$n" add)" "$(phase "$n" plain)")x (goal <= 3x)"
done
