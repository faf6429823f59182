#!/bin/bash
# Installs the Debian packages the build, the tests (with --bench the
# benchmarks, with --fuzz the fuzz target) need; does nothing when all of
# them are present.
set -euo pipefail
packages=(cmake ninja-build g++ qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev
    libqt5svg5-dev qtdeclarative5-dev-tools qml-module-qtquick2 qml-module-qtquick-controls2
    qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtquick-dialogs
    qml-module-qtquick-controls qml-module-qtqml-models2 qml-module-qt-labs-platform
    qml-module-qt-labs-settings qml-module-qttest qt5-image-formats-plugins
    libfreeimage-dev libpng-dev zlib1g-dev libxcb1-dev ffmpeg xvfb xauth libgl1-mesa-dri git)
if [ "${1:-}" = "--bench" ]; then
    packages+=(hyperfine imagemagick libvips-tools)
fi
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libfuzzer-14-dev libclang-rt-14-dev imagemagick xxd)
fi
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
# sudo resets the environment, so the frontend goes on its command line
# (through env, which any sudoers policy lets through); debconf would
# otherwise fall back to asking on the terminal.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo env DEBIAN_FRONTEND=noninteractive)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
