#!/usr/bin/env bash
# Makes the documentation's screenshots of every window (or of the scenes named) on the demo farm
# with simulated scales, under Xvfb, into docs/screens/. Reproducible: the same farm, seed,
# window sizes, style and fonts every time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN="$(realpath "${PONDRA_BUILD_DIR:-build}/bin")"
DEMO="$(mktemp -d)"
source scripts/demo-farm.sh
trap 'kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; rm -rf "$SIM_OUT" "$DEMO"' EXIT
OUT="$(realpath docs/screens)"
mkdir -p "$OUT"
LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion \
    xvfb-run -a -s "-screen 0 1280x1000x24" "$BIN/pondra-screenshots" "$OUT" "$@"
