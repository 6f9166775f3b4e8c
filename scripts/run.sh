#!/usr/bin/env bash
# Builds the release configuration and starts the editor.
#
#   scripts/run.sh               the editor, with the user's own settings
#   scripts/run.sh --tool        the editor, opening the firmware tool once the
#                                first connection has settled (with --simulated too)
#   scripts/run.sh --simulated   the editor against the simulated unit on a
#                                pseudo-terminal, with a settings folder of its
#                                own that names that port, and the loopback
#                                exchange service with its recorded pages (its
#                                origin and test CA named in the settings); both
#                                stop when the editor quits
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
EXCHANGE_PID=""
trap 'kill "$UNIT_PID" $EXCHANGE_PID 2>/dev/null || true; wait "$UNIT_PID" $EXCHANGE_PID 2>/dev/null || true' EXIT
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

# The loopback exchange service: recorded pages written by the simulated
# unit's builders, a test CA and a 127.0.0.1 certificate made here, so nothing
# in the tree expires and the editor verifies the peer as it always does.
EXCHANGE_DIR="$RUN_DIR/exchange"
rm -rf "$EXCHANGE_DIR"
mkdir -p "$EXCHANGE_DIR/root"
"$BUILD/tk7_sim_unit" --write-exchange-corpus "$EXCHANGE_DIR/root"
(
  cd "$EXCHANGE_DIR"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=TK7 Test CA" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout service.key -out service.csr \
    -subj "/CN=TK7 test service" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > service.ext
  openssl x509 -req -in service.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile service.ext \
    -out service.pem 2>/dev/null
)
coproc EXCHANGE { exec python3 tests/support/https_test_service.py --cert "$EXCHANGE_DIR/service.pem" \
  --key "$EXCHANGE_DIR/service.key" --root "$EXCHANGE_DIR/root" --log "$EXCHANGE_DIR/requests.log"; }
EXCHANGE_PID=$EXCHANGE_PID
EXCHANGE_PORT=""
read -r -t 10 EXCHANGE_PORT <&"${EXCHANGE[0]}" || true
if [ -z "$EXCHANGE_PORT" ]; then
  echo "The exchange service did not start." >&2
  exit 1
fi
python3 - "$SETTINGS" "https://127.0.0.1:$EXCHANGE_PORT/" "$EXCHANGE_DIR/ca.pem" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, origin, ca = sys.argv[1:4]
tree = ET.parse(path)
root = tree.getroot()
for name, value in (("KORCHANGE_ORIGIN", origin), ("HTTPS_CA_FILE", ca)):
    entry = next((v for v in root.findall("VALUE") if v.get("name") == name), None)
    if entry is None:
        entry = ET.SubElement(root, "VALUE", name=name)
    entry.set("val", value)
tree.write(path, encoding="UTF-8", xml_declaration=True)
PY

HOME="$RUN_DIR/home" TK7_EXTRA_SERIAL_PORTS="$PORT" "$BUILD/TK7-Raze" "${ARGS[@]}"
