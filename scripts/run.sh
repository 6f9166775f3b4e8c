#!/usr/bin/env bash
# Builds the release configuration (the programs it runs, nothing else) and
# starts the editor.
#
#   scripts/run.sh [editor arguments]
#       the editor, with the user's own settings
#   scripts/run.sh --simulated [editor arguments] [-- unit arguments]
#       the editor against the simulated unit on a pseudo-terminal, with a
#       settings folder of its own and the loopback HTTPS service (the
#       exchange's recorded pages, an editor release and a two-file firmware
#       release with their feeds); scripts/simulated.sh says what it starts
#       and where the unit's and the service's request logs are. The unit
#       arguments go to tk7_sim_unit (--delay MS, --firmware MAJOR.MINOR,
#       --name TEXT, --user-cabs N, --log PATH).
#   scripts/run.sh --tool [--simulated] ...
#       the editor, opening the firmware tool once the first connection has
#       settled
#
# TK7_JOBS: the build's parallel jobs (all cores when unset); TK7_BUILD_DIR:
# the build folder (build/release when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"

SIMULATED=0
ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --simulated) SIMULATED=1 ;;
    --) ARGS+=("$@"); break ;;
    *) ARGS+=("$1") ;;
  esac
  shift
done

bash scripts/deps.sh
BUILD="${TK7_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK7_BUILD_TESTS=OFF -DTK7_BUILD_BENCHMARKS=OFF >/dev/null
TARGETS=(TK7-Raze)
if [ "$SIMULATED" = 1 ]; then TARGETS+=(tk7_sim_unit); fi
cmake --build "$BUILD" -j "${TK7_JOBS:-$(nproc)}" --target "${TARGETS[@]}"

if [ "$SIMULATED" = 0 ]; then
  exec "$BUILD/TK7-Raze" "${ARGS[@]}"
fi
TK7_BUILD_DIR="$BUILD" exec bash scripts/simulated.sh "${ARGS[@]}"
