#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (GUI tests under a virtual X server).
#
#   scripts/test.sh [ctest arguments]
#   scripts/test.sh --tsan [ctest arguments]
#
# With --tsan it builds, in a folder of its own (ThreadSanitizer cannot be
# combined with AddressSanitizer), the test binaries of the folders where
# threads meet and runs them; any race it reports fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"
TSAN=0
if [ "${1:-}" = "--tsan" ]; then
  TSAN=1
  shift
fi
bash scripts/deps.sh
JOBS="${TK7_JOBS:-$(nproc)}"
EXCLUDE=()
if [ "$TSAN" = 1 ]; then
  # Every folder whose tests start workers: the skin's decoders, the transport, the device
  # manager's threads, the bundle thread, the loaders, the panels' pollers and
  # the whole application, the manager's and the songs' workers, the downloads,
  # the exchange's requests and the firmware tool's sends.
  FOLDERS="skin;link;device;files;e2e;app;model;controls;panels;manager;songs;updates;exchange;tool"
  BUILD="${TK7_TSAN_BUILD_DIR:-build/tsan}"
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK7_TSAN=ON -DTK7_BUILD_BENCHMARKS=OFF \
        -DTK7_TEST_FOLDERS="$FOLDERS" >/dev/null
  targets=(tk7_sim_unit TK7-Raze) # the end-to-end tests start both programs
  for f in ${FOLDERS//;/ }; do targets+=("test_$f"); done
  cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/tests/tsan-suppressions.txt:${TSAN_OPTIONS:-}"
  # The walk through every command opens each window once on the threads the
  # other end-to-end tests already run here; under the thread checker it
  # outlasts the test time limit, so it runs in the sanitizer suite only. So
  # does the backup's sweep of dropped links (a whole backup per drop), and the
  # player's walks through the built program (its windows, file choosers, cab page,
  # a second unit; a start with two ports is as quick as with one, the walk is slow):
  # their threads are the ones the in-process tests here already run.
  EXCLUDE=(-E "^PanelCommandsEndToEnd\.|^ToolFaultSweep\.ADroppedLinkEndsABackup|^PlayerWindows\.|^PlayerSwitches\.|^PlayerTool\.|^ToolChooser\.|^PlayerCab\.|PlayerManagerEndToEnd\.|^PlayerSecondUnit\.")
else
  BUILD="${TK7_BUILD_DIR:-build/test}"
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK7_SANITIZE=ON >/dev/null
  cmake --build "$BUILD" -j "$JOBS"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:suppressions=$(pwd)/tests/asan-suppressions.txt:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
fi
cd "$BUILD"
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "$JOBS" "${EXCLUDE[@]}" "$@"
