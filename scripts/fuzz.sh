#!/bin/bash
# Builds the still-image fuzz target with clang's libFuzzer under ASan and
# UBSan (build-fuzz/) and runs it for FUZZ_SECONDS (default 600) over a
# corpus kept in build-fuzz/corpus, started from fresh seeds. Crashing
# inputs are written to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
scripts/deps.sh --fuzz
if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTW_FUZZ=ON
fi
cmake --build build-fuzz --target tw_fuzz_stillimage
rm -rf build-fuzz/seeds
scripts/fuzz-seeds.sh build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/findings
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
exec build-fuzz/fuzz/tw_fuzz_stillimage -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=6144 -max_len=65536 -artifact_prefix=build-fuzz/findings/ \
    build-fuzz/corpus build-fuzz/seeds
