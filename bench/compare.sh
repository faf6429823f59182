#!/bin/bash
# Usage: bench/compare.sh [NAME ...]
# Times twbench against other tools on the same input and prints the ratios.
# Each comparison is bench/compare/NAME.sh; with no NAME all of them run.
# TWBENCH names the driver (default: build/bench/twbench).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export TWBENCH=${TWBENCH:-$here/../build/bench/twbench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Debian's own tools first: a local wrapper named like an ImageMagick tool must not stand in for it.
export PATH="/usr/bin:$PATH"
if [ $# -eq 0 ]; then
    set -- $(for f in "$here"/compare/*.sh; do basename "$f" .sh; done)
fi
status=0
for name in "$@"; do
    script="$here/compare/$name.sh"
    if [ ! -f "$script" ]; then
        echo "compare.sh: no comparison named $name" >&2
        status=2
        continue
    fi
    echo "== $name"
    bash "$script" || status=1
done
exit $status
