#!/bin/bash
# Installs what is missing, builds and starts Tilewright.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/tilewright "$@"
