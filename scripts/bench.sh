#!/usr/bin/env bash
# Builds the release configuration and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"
# The benchmarks that draw the authored skin find it in the source tree.
export TK7_SOURCE_DIR="$(pwd)"
bash scripts/deps.sh
BUILD="${TK7_BENCH_BUILD_DIR:-build/bench}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK7_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${TK7_JOBS:-$(nproc)}" --target tk7_benchmarks tk7_sim_unit
# The shell's benchmarks draw windows: give them a virtual display when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$BUILD/tk7_benchmarks" "$@"
fi
exec "$BUILD/tk7_benchmarks" "$@"
