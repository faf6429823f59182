#!/bin/bash
# Builds, then walks the real program through the states a user sees (empty
# window, a grid with a selection, each dialog, light and dark) and writes
# one PNG per state into build/screenshots/. Not part of make test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
out="$PWD/build/screenshots"
rm -rf "$out"
mkdir -p "$out"
tests/isolate.sh LANG=C.UTF-8 LC_ALL=C.UTF-8 TW_SCREENSHOT_DIR="$out" -- \
    tests/journeys/owndisplay.sh build/tests/tst_journeys screenshots
ls "$out"
