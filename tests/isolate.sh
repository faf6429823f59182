#!/bin/sh
# Usage: isolate.sh [VAR=VALUE ...] -- command [args ...]
# Runs the command with a fresh HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
# XDG_CACHE_HOME, XDG_RUNTIME_DIR (mode 0700) and TMPDIR, all removed
# afterwards. VAR=VALUE pairs are applied after those, so a test can point
# TMPDIR at a missing folder.
base=$(mktemp -d "${TMPDIR:-/tmp}/twtest.XXXXXX") || exit 1
mkdir -p "$base/home" "$base/config" "$base/data" "$base/cache" "$base/runtime" "$base/tmp"
chmod 700 "$base/runtime"
export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" \
       XDG_CACHE_HOME="$base/cache" XDG_RUNTIME_DIR="$base/runtime" TMPDIR="$base/tmp" \
       QT_SCALE_FACTOR=1 TW_TEST_BASE="$base"
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    export "$1"
    shift
done
[ "$1" = "--" ] && shift
"$@"
rc=$?
rm -rf "$base"
exit $rc
