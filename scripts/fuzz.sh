#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (in a build folder of
# their own) and runs each for the given number of seconds (default 60).
#
#   scripts/fuzz.sh [seconds] [target ...]
#
# Each run starts from the target's seeds (valid inputs from the project's own
# writers) and the regression inputs in tests/fixtures/fuzz/<target>/, which
# are run first. A crash, a sanitizer report or an input that takes longer
# than 10 s fails the script; the input is left in <build>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
SECONDS_PER_TARGET="${1:-60}"
shift || true
BUILD="${TK7_FUZZ_BUILD_DIR:-build/fuzz}"

if [ -z "${TK7_FUZZ_BUILT:-}" ]; then
  export CCACHE_BASEDIR="$ROOT"
  bash scripts/deps.sh
  # Signed overflow stays recoverable so that tests/fuzz/ubsan-suppressions.txt
  # can name the framework's known one; every other report still stops the run.
  FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
  FLAGS+=" -fsanitize-recover=signed-integer-overflow -fno-omit-frame-pointer -g"
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
        -DTK7_BUILD_TESTS=OFF -DTK7_BUILD_BENCHMARKS=OFF -DTK7_BUILD_FUZZERS=ON >/dev/null
  cmake --build "$BUILD" -j "${TK7_JOBS:-$(nproc)}"
  export TK7_FUZZ_BUILT=1
fi

# The skin's pictures and typefaces want a display connection.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$SECONDS_PER_TARGET" "$@"
fi

export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/tests/fuzz/ubsan-suppressions.txt:${UBSAN_OPTIONS:-}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

failed=()
mkdir -p "$BUILD/artifacts"
for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"
  mkdir -p "$corpus"
  if ! TK7_FUZZ_WRITE_SEEDS="$ROOT/$corpus" "$BUILD/fuzz_$t" >"$BUILD/artifacts/$t-seeds.log" 2>&1; then
    echo "== fuzz_$t: writing its seeds failed"
    tail -n 30 "$BUILD/artifacts/$t-seeds.log"
    failed+=("$t")
    continue
  fi
  dirs=("$corpus")
  [ -d "tests/fixtures/fuzz/$t" ] && dirs+=("tests/fixtures/fuzz/$t")
  echo "== fuzz_$t: ${SECONDS_PER_TARGET}s"
  if ! "$BUILD/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=4096 \
         -print_final_stats=0 -artifact_prefix="$BUILD/artifacts/$t-" "${dirs[@]}" >"$BUILD/artifacts/$t.log" 2>&1; then
    tail -n 60 "$BUILD/artifacts/$t.log"
    failed+=("$t")
  else
    grep -E "^#[0-9]+ +DONE|Done [0-9]+ runs" "$BUILD/artifacts/$t.log" | tail -n 1 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "Every fuzz target held."
