#!/usr/bin/env bash
# Builds the release configuration and starts the editor.
#
#   scripts/run.sh               the editor, with the user's own settings
#   scripts/run.sh --tool        the editor, opening the firmware tool once the
#                                first connection has settled (with --simulated too)
#   scripts/run.sh --simulated   the editor against the simulated unit on a
#                                pseudo-terminal, with a settings folder of its
#                                own that names that port; the unit stops when
#                                the editor quits
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(pwd)"

SIMULATED=0
ARGS=()
for arg in "$@"; do
  if [ "$arg" = "--simulated" ]; then SIMULATED=1; else ARGS+=("$arg"); fi
done

bash scripts/deps.sh
BUILD="${TK7_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK7_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${TK7_JOBS:-$(nproc)}"

if [ "$SIMULATED" = 0 ]; then
  exec "$BUILD/TK7-Raze" "${ARGS[@]}"
fi

# The simulated unit serves a pseudo-terminal; its link path carries "TK7" so
# that the editor's port filters find it.
RUN_DIR="$(pwd)/$BUILD/simulated"
mkdir -p "$RUN_DIR/home"
PORT_LINK="$RUN_DIR/TK7-Simulated"
rm -f "$PORT_LINK"
coproc UNIT { exec "$BUILD/tk7_sim_unit" --link "$PORT_LINK"; }
UNIT_PID=$UNIT_PID
trap 'kill "$UNIT_PID" 2>/dev/null || true; wait "$UNIT_PID" 2>/dev/null || true' EXIT
PORT=""
while read -r -t 10 word path <&"${UNIT[0]}"; do
  if [ "$word" = "PORT" ]; then PORT="$path"; break; fi
done
if [ -z "$PORT" ]; then
  echo "The simulated unit did not start." >&2
  exit 1
fi

# A settings folder of its own, naming the unit's port for input and output.
SETTINGS_DIR="$RUN_DIR/home/.config/Kelvane Audio/TK7-Raze"
mkdir -p "$SETTINGS_DIR"
SETTINGS="$SETTINGS_DIR/TK7-Raze.settings"
if [ ! -f "$SETTINGS" ]; then
  python3 - "$SETTINGS" "$PORT" <<'PY'
import sys
from xml.sax.saxutils import quoteattr
path, port = sys.argv[1], sys.argv[2]
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n')
    f.write('  <VALUE name="MIDI_IN" val=%s/>\n  <VALUE name="MIDI_OUT" val=%s/>\n' % (quoteattr(port), quoteattr(port)))
    f.write('  <VALUE name="CHECK_FOR_UPDATE" val="0"/>\n</PROPERTIES>\n')
PY
fi

HOME="$RUN_DIR/home" TK7_EXTRA_SERIAL_PORTS="$PORT" "$BUILD/TK7-Raze" "${ARGS[@]}"
