#!/bin/bash
# Installs what is missing (benchmark tools included), builds and runs every comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --bench
scripts/build.sh
bench/compare.sh "$@"
