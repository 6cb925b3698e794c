#!/usr/bin/env bash
# Installs what is missing, builds, writes a demo farm with simulated scales behind its serial
# port, and runs Pondra on it: the desktop program when there is a display, else the headless
# nightly transfer. Extra arguments go to the desktop program, e.g. --transfer --visits --quit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN="$(realpath "${PONDRA_BUILD_DIR:-build}/bin")"
DEMO="${PONDRA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Ferrault/Pondra/demo}"
source scripts/demo-farm.sh

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Starting the desktop program on the demo farm"
    "$BIN/pondra" "$@"
else
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless nightly transfer instead"
    "$BIN/pondra-cli" transfer --visits
    "$BIN/pondra-cli" info "$FARM/SorvikData.pnd"
fi
