#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, own build dir, shared ccache) and runs each for SECONDS
# on a copy of its seeds: bash scripts/fuzz.sh [SECONDS] [HARNESS...]. New inputs stay in
# $PONDRA_FUZZ_DIR/corpus/<harness>; a crash or hang leaves its input as <harness>-crash-* (or
# -timeout-*) in $PONDRA_FUZZ_DIR and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-30}"
shift || true
BUILD_DIR="${PONDRA_FUZZ_BUILD_DIR:-build-fuzz}"
WORK_DIR="${PONDRA_FUZZ_DIR:-$BUILD_DIR/fuzz-runs}"
HARNESSES=("$@")
[ ${#HARNESSES[@]} -eq 0 ] && HARNESSES=(DataFileFuzz IniFileFuzz EventsLineFuzz ReplyFuzz)

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The configuration harness writes its input to a file each run: keep that in memory.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DPONDRA_FUZZ=ON -DPONDRA_BUILD_TESTS=OFF \
  -DPONDRA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${HARNESSES[@]}"

BIN="$(cd "$BUILD_DIR/bin" && pwd)"
mkdir -p "$WORK_DIR"
WORK_DIR="$(cd "$WORK_DIR" && pwd)"

status=0
for harness in "${HARNESSES[@]}"; do
  corpus="$WORK_DIR/corpus/$harness"
  mkdir -p "$corpus"
  cp -n fuzz/seeds/"$harness"/* "$corpus"/ 2>/dev/null || true
  echo "== $harness: ${SECONDS_EACH} s"
  # A busy machine stalls a unit for seconds; one that takes a minute is a hang.
  if ! (cd "$WORK_DIR" && "$BIN/$harness" -max_total_time="$SECONDS_EACH" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$WORK_DIR/$harness-" "$corpus" 2>"$WORK_DIR/$harness.log"); then
    tail -n 40 "$WORK_DIR/$harness.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units" "$WORK_DIR/$harness.log" || true
done
exit $status
