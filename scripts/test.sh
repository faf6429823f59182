#!/bin/bash
# Installs what is missing, builds, and runs the whole suite under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd build
jobs=$(nproc)
# A random first display number keeps parallel runs on one machine apart.
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@"
