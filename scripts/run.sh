#!/usr/bin/env bash
# Builds the release configuration and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"
bash scripts/deps.sh
BUILD="${TK7_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK7_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
if [ -x "$BUILD/TK7-Raze" ]; then
  exec "$BUILD/TK7-Raze" "$@"
fi
echo "Built the libraries, the firmware tool and the simulated unit where present; the editor window does not exist yet."
