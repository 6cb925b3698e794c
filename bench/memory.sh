#!/usr/bin/env bash
# Peak resident memory of loading the demo farm's data file (20 scales over 1095 days), against
# the file's size: generates the farm once, then runs `pondra-cli info` under /usr/bin/time -v.
# Usage: bench/memory.sh [PONDRA_CLI] [FOLDER]
set -euo pipefail
cli="${1:-$(dirname "$0")/../build/bin/pondra-cli}"
folder="${2:-${TMPDIR:-/tmp}/pondra-memory-farm}"
data="$folder/SorvikData.pnd"
if [ ! -s "$data" ]; then
  mkdir -p "$folder"
  "$cli" demo-farm "$folder" --scales 20 --days 1095 --seed 1 >/dev/null
fi
size=$(stat -c %s "$data")
report=$(mktemp)
trap 'rm -f "$report"' EXIT
/usr/bin/time -v "$cli" info "$data" >/dev/null 2>"$report"
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
awk -v size="$size" -v kb="$peak_kb" -v t="$elapsed" 'BEGIN {
  printf "file: %.1f MB  peak resident: %.1f MB  ratio: %.2f x  elapsed: %s\n", size / 1e6, kb * 1024 / 1e6, kb * 1024 / size, t
}'
