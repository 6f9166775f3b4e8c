#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (GUI tests under a virtual X server).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"
bash scripts/deps.sh
BUILD="${TK7_BUILD_DIR:-build/test}"
JOBS="${TK7_JOBS:-$(nproc)}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK7_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:suppressions=$(pwd)/tests/asan-suppressions.txt:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$BUILD"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "$JOBS" "$@"
