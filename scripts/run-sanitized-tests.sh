#!/usr/bin/env bash
# Builds the library test suites with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs
# them; the first report fails the run. With clang installed it is the compiler, and the fuzz targets are built too.
# The application's modules and the benchmarks are left out: the normal build tests the application, and this build
# costs about twice a normal one. Where a compiler cache is used it precompiles no headers: clang's record the folder
# they were made in, so a clone in another folder would miss the cache on every file. Without one (CI's fresh
# machine) they are precompiled, as in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler=()
if command -v clang++ >/dev/null; then compiler=(-DCMAKE_CXX_COMPILER=clang++); fi
no_precompiled=OFF
if [ -z "${CCACHE_DISABLE:-}" ] && command -v ccache >/dev/null; then no_precompiled=ON; fi
cmake -S . -B build-sanitize -G Ninja "${compiler[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DVORLA_SANITIZE=ON -DVORLA_APPLICATION=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=$no_precompiled
cmake --build build-sanitize --parallel "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
