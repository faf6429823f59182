#!/bin/bash
# Builds the still-image fuzz target with clang's libFuzzer under ASan and
# UBSan (build-fuzz/) and runs it for FUZZ_SECONDS (default 600) over a
# corpus kept in build-fuzz/corpus, started from fresh seeds. Crashing
# inputs are written to build-fuzz/findings/.
#
# FUZZ_JOBS (default: half the processors, at most 4) inputs run side by
# side in as many worker processes; FUZZ_FLAGS adds libFuzzer options (e.g.
# -ignore_crashes=1 to go on after a crash). Each input is written to a file
# and every image buffer is a mapped temporary file: both go to a folder in
# /dev/shm (memory) when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
processors=$(nproc)
jobs=${FUZZ_JOBS:-$(( processors / 2 > 4 ? 4 : (processors / 2 < 1 ? 1 : processors / 2) ))}
scripts/deps.sh --fuzz
if [ ! -f build-fuzz/build.ninja ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DTW_FUZZ=ON "${launcher[@]}"
fi
cmake --build build-fuzz --target tw_fuzz_stillimage
rm -rf build-fuzz/seeds
scripts/fuzz-seeds.sh build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/findings
scratch_parent=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
fi
scratch=$(mktemp -d "$scratch_parent/tw-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
# shellcheck disable=SC2086 # FUZZ_FLAGS holds separate options
build-fuzz/fuzz/tw_fuzz_stillimage -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -max_len=65536 -artifact_prefix=build-fuzz/findings/ \
    -print_final_stats=1 "${parallel[@]}" ${FUZZ_FLAGS:-} build-fuzz/corpus build-fuzz/seeds
