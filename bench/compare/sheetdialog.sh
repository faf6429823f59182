#!/bin/bash
# Sheet export from its dialog: 256 frames of 128x128 in a real frame model,
# the dialog's Export timed from the call to the written sheet, against the
# exporter called directly on the same frames (the work "compare.sh sheet"
# times as twbench). The dialog should add almost nothing.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
RUNS=${RUNS:-5}
make_work sheetdialog
own_settings
"$TWBENCH" sheetframes "$work/frames" 256 128
"$TWBENCH" sheetdialog "$work/frames" "$work/sheet" 16 "$RUNS" > "$work/out.txt"
d=$(awk '$1 == "dialog_ms" { print $2 }' "$work/out.txt")
c=$(awk '$1 == "direct_ms" { print $2 }' "$work/out.txt")
echo "sheet export of 256 frames of 128x128: from the dialog $d ms, exporter directly $c ms, ratio $(ratio "$d" "$((c > 0 ? c : 1))")"
