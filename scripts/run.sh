#!/bin/bash
# Installs what is missing, builds the program alone (make test builds the
# tests and benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh tilewright
exec build/tilewright "$@"
