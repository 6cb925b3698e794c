# Sourced by run.sh and screenshots.sh: writes the demo farm into $DEMO/farm, starts
# pondra-scalesim for its six scales on a pseudo-terminal and points demo settings of their own
# (XDG folders under $DEMO) at both. Expects BIN (the built programs) and DEMO (a folder).
FARM="$DEMO/farm"
mkdir -p "$FARM"
DEMO="$(realpath "$DEMO")"
FARM="$DEMO/farm"

# The demo keeps settings of its own: the user's real settings are never touched.
export XDG_CONFIG_HOME="$DEMO/config" XDG_DATA_HOME="$DEMO/data"
mkdir -p "$XDG_CONFIG_HOME/Ferrault" "$XDG_DATA_HOME"

"$BIN/pondra-cli" demo-farm "$FARM" --scales 6 --days 120 --seed 7
echo "Demo farm in $FARM"

# The six scales on one serial line: a pseudo-terminal whose path the simulator prints first.
SIM_OUT="$(mktemp)"
# Each simulated scale continues its pen of the demo farm, so a transfer carries every curve on.
"$BIN/pondra-scalesim" --scales 1,2,3,4,5,6 --versions 1=V2.19,2=V2.19 --seed 7 --farm "$FARM/SorvikData.pnd" >"$SIM_OUT" &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; rm -f "$SIM_OUT"' EXIT
DEVICE=""
for _ in $(seq 1 100); do
    DEVICE="$(head -n 1 "$SIM_OUT")"
    [ -n "$DEVICE" ] && break
    kill -0 "$SIM_PID" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$DEVICE" ]; then
    echo "pondra-scalesim did not start" >&2
    exit 1
fi
echo "Simulated scales on $DEVICE"

# Every scale on the direct cable, and that cable is the simulator's line.
sed -i 's/^ConnectType=.*/ConnectType=1/' "$FARM/SorvikConfig.ini"
# Only the keys the demo needs are set: a language or other choice made in Options stays.
CONF_FILE="$XDG_CONFIG_HOME/Ferrault/Pondra.conf"
touch "$CONF_FILE"
sed -i '/^\(DefaultDataFileName\|ScaleIniFileName\|ComDevice\)=/d' "$CONF_FILE"
grep -q '^\[General\]$' "$CONF_FILE" || sed -i '1i [General]' "$CONF_FILE"
[ -s "$CONF_FILE" ] || echo '[General]' >"$CONF_FILE"
sed -i "/^\[General\]\$/a DefaultDataFileName=$FARM/SorvikData.pnd\\nScaleIniFileName=$FARM/SorvikConfig.ini\\nComDevice=$DEVICE" "$CONF_FILE"
