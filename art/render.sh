#!/bin/sh
# Redraws every picture: the SVGs (make_svgs.py) and the PNGs rendered from
# art/*.svg with Qt's SVG renderer. The results are committed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../qml/images/images"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/make_svgs.py"
g++ -std=c++17 -fPIC -O1 -o "$tmp/svgtopng" "$here/svgtopng.cpp" \
    $(pkg-config --cflags --libs Qt5Svg Qt5Gui)
export QT_QPA_PLATFORM=offscreen
"$tmp/svgtopng" "$here/appIcon_128.svg" "$out/appIcon_128.png" 128 128
"$tmp/svgtopng" "$here/matrial_dark.svg" "$out/matrial_dark.png" 202 152
"$tmp/svgtopng" "$here/matrial_light.svg" "$out/matrial_light.png" 202 152
