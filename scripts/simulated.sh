#!/usr/bin/env bash
# Starts the editor against the simulated unit, from a build folder that
# already holds TK7-Raze and tk7_sim_unit (scripts/run.sh --simulated builds
# them and runs this; the player tests run it on their own build):
#
#   scripts/simulated.sh [editor arguments] [-- unit arguments]
#
# The unit arguments go to tk7_sim_unit (--delay MS, --firmware MAJOR.MINOR,
# --name TEXT, --user-cabs N, --log PATH). Everything lives in the run folder:
#   home/                 the editor's settings folder of its own (HOME), naming
#                         the unit's port, the loopback service and its test CA
#   TK7-Simulated         the unit's pseudo-terminal (added to TK7_EXTRA_SERIAL_PORTS)
#   unit-requests.log     every request the unit answered, every preset, cab and
#                         update it took, every restart (tk7_sim_unit --log)
#   service/root/         what the loopback HTTPS service serves: the exchange's
#                         recorded pages, an editor release and the unit's
#                         two-file firmware release with their feeds
#   service/requests.log  every request the service answered, one JSON line each
# The unit and the service stop when the editor quits.
#
# Every start rewrites six settings of home/: MIDI_IN and MIDI_OUT (the unit's
# port), KORCHANGE_ORIGIN, UPDATE_FEED_BASE and FIRMWARE_FEED_URL (the service
# listens on a new port each run) and HTTPS_CA_FILE (its CA is made anew each
# run); every other setting is the user's and stays.
#
#   TK7_BUILD_DIR   the build folder (build/release when unset)
#   TK7_RUN_DIR     the run folder (<build folder>/simulated when unset)
#   TK7_EXTRA_SERIAL_PORTS  further ports for the editor to list (colon-separated,
#                   e.g. a second tk7_sim_unit's --link path); the run's own
#                   port is added to them
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD="$(realpath -m "${TK7_BUILD_DIR:-build/release}")"
RUN_DIR="$(realpath -m "${TK7_RUN_DIR:-$BUILD/simulated}")"
EDITOR_ARGS=()
UNIT_ARGS=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    UNIT_ARGS=("$@")
    break
  fi
  EDITOR_ARGS+=("$1")
  shift
done
for program in TK7-Raze tk7_sim_unit; do
  if [ ! -x "$BUILD/$program" ]; then
    echo "$BUILD/$program is missing: scripts/run.sh --simulated builds it." >&2
    exit 1
  fi
done

# The unit's log is the run folder's unless the unit arguments name one.
UNIT_LOG="$RUN_DIR/unit-requests.log"
for ((i = 0; i + 1 < ${#UNIT_ARGS[@]}; ++i)); do
  if [ "${UNIT_ARGS[i]}" = "--log" ]; then UNIT_LOG="$(realpath -m "${UNIT_ARGS[i + 1]}")"; fi
done

SERVICE_DIR="$RUN_DIR/service"
mkdir -p "$RUN_DIR/home"
rm -rf "$SERVICE_DIR"
mkdir -p "$SERVICE_DIR/root"

UNIT_PID=""
SERVICE_PID=""
EDITOR_PID=""
finish() {
  # The unit and the service end on SIGTERM of their own accord.
  kill $UNIT_PID $SERVICE_PID 2>/dev/null || true
  wait $UNIT_PID $SERVICE_PID 2>/dev/null || true
}
trap finish EXIT
trap 'if [ -n "$EDITOR_PID" ]; then kill "$EDITOR_PID" 2>/dev/null || true; else exit 143; fi' TERM INT

# Waits up to ten seconds for a line of a file that begins with a word; prints the rest.
wait_for_line() {
  local file="$1" word="$2" pid="$3" line
  for ((tries = 0; tries < 200; ++tries)); do
    line="$(grep -m1 "^$word" "$file" 2>/dev/null || true)"
    if [ -n "$line" ]; then
      echo "${line#"$word"}"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# The simulated unit serves a pseudo-terminal; its link path carries "TK7" so
# that the editor's port filters find it.
PORT_LINK="$RUN_DIR/TK7-Simulated"
rm -f "$PORT_LINK"
"$BUILD/tk7_sim_unit" --link "$PORT_LINK" --log "$UNIT_LOG" "${UNIT_ARGS[@]}" >"$RUN_DIR/unit.out" &
UNIT_PID=$!
if ! PORT="$(wait_for_line "$RUN_DIR/unit.out" "PORT " "$UNIT_PID")"; then
  echo "The simulated unit did not start." >&2
  exit 1
fi

# The loopback service: a test CA and a 127.0.0.1 certificate made here, so
# nothing in the tree expires and the editor verifies the peer as it always
# does. It ends when its standard input closes: a pipe that this script holds.
(
  cd "$SERVICE_DIR"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=TK7 Test CA" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout service.key -out service.csr \
    -subj "/CN=TK7 test service" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > service.ext
  openssl x509 -req -in service.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile service.ext \
    -out service.pem 2>/dev/null
)
"$BUILD/tk7_sim_unit" --write-exchange-corpus "$SERVICE_DIR/root"
SERVICE_LOG="$SERVICE_DIR/requests.log"
: >"$SERVICE_LOG" # there from the start, before the first request
# Bash unsets a coprocess's variables once it has ended, so its pid and pipe are kept
# under names of the script's own: the unit and editor may outlive the service.
coproc SERVICE_PROCESS { exec python3 tests/support/https_test_service.py --cert "$SERVICE_DIR/service.pem" \
  --key "$SERVICE_DIR/service.key" --root "$SERVICE_DIR/root" --log "$SERVICE_LOG"; }
SERVICE_PID="${SERVICE_PROCESS_PID:-}"
SERVICE_OUT="${SERVICE_PROCESS[0]:-}"
SERVICE_PORT=""
if [ -n "$SERVICE_OUT" ]; then read -r -t 10 SERVICE_PORT <&"$SERVICE_OUT" || true; fi
if [ -z "$SERVICE_PORT" ]; then
  echo "The loopback service did not start." >&2
  exit 1
fi
ORIGIN="https://127.0.0.1:$SERVICE_PORT"
# The feeds name the service's address; the unit's builders write them and
# say which settings point at them.
FEED_SETTINGS="$("$BUILD/tk7_sim_unit" --write-update-feeds "$SERVICE_DIR/root" "$ORIGIN")"

# The settings: made with the update check at start off the first time, then
# (every time, since the service's port and CA are new each run) the unit's
# port for both directions, the exchange, the feeds and the service's CA.
SETTINGS="$RUN_DIR/home/.config/Kelvane Audio/TK7-Raze/TK7-Raze.settings"
mkdir -p "$(dirname "$SETTINGS")"
python3 - "$SETTINGS" "$PORT" "$ORIGIN/" "$SERVICE_DIR/ca.pem" "$FEED_SETTINGS" <<'PY'
import os
import sys
import xml.etree.ElementTree as ET
path, port, exchange, ca, feeds = sys.argv[1:6]
if os.path.isfile(path):
    tree = ET.parse(path)
else:
    tree = ET.ElementTree(ET.Element("PROPERTIES"))
    ET.SubElement(tree.getroot(), "VALUE", name="CHECK_FOR_UPDATE", val="0")
entries = [("MIDI_IN", port), ("MIDI_OUT", port), ("KORCHANGE_ORIGIN", exchange), ("HTTPS_CA_FILE", ca)]
entries += [tuple(line.split(" ", 1)) for line in feeds.splitlines() if " " in line]
root = tree.getroot()
for name, value in entries:
    entry = next((v for v in root.findall("VALUE") if v.get("name") == name), None)
    if entry is None:
        entry = ET.SubElement(root, "VALUE", name=name)
    entry.set("val", value)
tree.write(path + ".new", encoding="UTF-8", xml_declaration=True)
os.replace(path + ".new", path)
PY

echo "The simulated unit answers on $PORT; its request log: $UNIT_LOG"
echo "The loopback service (the exchange, the update feeds) answers at $ORIGIN/; its request log: $SERVICE_LOG"
echo "Settings: $SETTINGS (each start sets MIDI_IN, MIDI_OUT, KORCHANGE_ORIGIN, UPDATE_FEED_BASE, FIRMWARE_FEED_URL and HTTPS_CA_FILE)"

# The editor runs as a child that this script waits for, so that a TERM
# reaches it; its exit status is the script's.
# The run's port first, then any the caller lists (a second simulated unit, say).
HOME="$RUN_DIR/home" TK7_EXTRA_SERIAL_PORTS="$PORT${TK7_EXTRA_SERIAL_PORTS:+:$TK7_EXTRA_SERIAL_PORTS}" \
  "$BUILD/TK7-Raze" "${EDITOR_ARGS[@]}" &
EDITOR_PID=$!
status=0
# A signal interrupts the wait (the trap passes it on): then it waits again for the end.
while kill -0 "$EDITOR_PID" 2>/dev/null; do
  wait "$EDITOR_PID" && status=0 || status=$?
done
exit "$status"
