#!/usr/bin/env bash
# Makes the documentation's screenshots of every window (or of the scenes named) on the demo farm
# with simulated scales, under Xvfb, into docs/screens/. Reproducible: the same farm, seed,
# window sizes, style and fonts every time. With --lang CODE first (de, ja, ...) the windows show
# in that language and the pictures go to build/screens-CODE/, to check the translated layouts.
set -euo pipefail
cd "$(dirname "$0")/.."
LANG_ARGS=()
OUT=docs/screens
if [ "${1:-}" = "--lang" ]; then
    LANG_ARGS=(--lang "$2")
    OUT="${PONDRA_BUILD_DIR:-build}/screens-$2"
    shift 2
fi
bash scripts/install-deps.sh
bash scripts/build.sh
BIN="$(realpath "${PONDRA_BUILD_DIR:-build}/bin")"
DEMO="$(mktemp -d)"
source scripts/demo-farm.sh
trap 'kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; rm -rf "$SIM_OUT" "$DEMO"' EXIT
mkdir -p "$OUT"
OUT="$(realpath "$OUT")"
LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion \
    xvfb-run -a -s "-screen 0 1280x1000x24" "$BIN/pondra-screenshots" "${LANG_ARGS[@]}" "$OUT" "$@"
