#!/usr/bin/env bash
# Installs what is missing, builds, and runs Pondra's main job on a demo farm.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN="${PONDRA_BUILD_DIR:-build}/bin"
FARM="${PONDRA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Ferrault/Pondra/demo}"
mkdir -p "$FARM"
"$BIN/pondra-cli" demo-farm "$FARM" --scales 6 --days 120 --seed 7
echo "Demo farm in $FARM"
"$BIN/pondra-cli" info "$FARM/SorvikData.pnd"
