#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang 14) and fuzzes the measurement file reader
# for SECONDS (default 60). Fails on a crash, a hang or a leak; prints the number of executions.
# The corpus grows in build/fuzz/corpus across runs; findings land in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

out=build/fuzz
mkdir -p "$out/corpus" "$out/seeds" "$out/artifacts"

# Inputs stay below 16 KiB: enough for the header, the records and a few traces, and small
# enough to run fast.
# Seeds: the sample files, and each again under the two older magics so that the version-1
# and version-2 layouts start from realistic bytes too.
rm -f "$out"/seeds/*
for f in samples/*.vav; do
  name=$(basename "$f" .vav)
  cp "$f" "$out/seeds/$name-v3.vav"
  for v in 1 2; do
    cp "$f" "$out/seeds/$name-v$v.vav"
    printf 'DAZEV#%d0' "$v" | dd of="$out/seeds/$name-v$v.vav" bs=1 seek=0 conv=notrunc status=none
  done
done

log="$out/vav_read_fuzzer.log"
status=0
"$out/fuzz/vav_read_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 \
  -dict=fuzz/vav.dict -artifact_prefix="$out/artifacts/" "$out/corpus" "$out/seeds" \
  >"$log" 2>&1 || status=$?

execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log" >&2
  echo "fuzz: vav_read_fuzzer FAILED after ${execs:-?} executions (exit $status); see $log and $out/artifacts" >&2
  exit 1
fi
echo "fuzz: vav_read_fuzzer ran ${execs:-?} executions in ${seconds} s without a crash (corpus $(ls "$out/corpus" | wc -l) inputs)"
