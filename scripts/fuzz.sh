#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang 14) and fuzzes the measurement file reader
# for SECONDS (default 60), then the JSON round trip of vavtool dump/write for a quarter of that.
# Fails on a crash, a hang or a leak; prints the number of executions.
# The corpora grow in build/fuzz/corpus-* across runs; findings land in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

out=build/fuzz
mkdir -p "$out/seeds" "$out/artifacts"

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

# run_target NAME SECONDS: fuzzes one target from the seeds and its own corpus.
run_target() {
  local name=$1 secs=$2
  local log="$out/$name.log" status=0
  mkdir -p "$out/corpus-$name"
  "$out/fuzz/$name" -max_total_time="$secs" -timeout=10 -max_len=16384 -print_final_stats=1 \
    -dict=fuzz/vav.dict -artifact_prefix="$out/artifacts/$name-" "$out/corpus-$name" \
    "$out/seeds" >"$log" 2>&1 || status=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $name FAILED after ${execs:-?} executions (exit $status); see $log and $out/artifacts" >&2
    return 1
  fi
  echo "fuzz: $name ran ${execs:-?} executions in $secs s without a crash ($(ls "$out/corpus-$name" | wc -l) corpus inputs)"
}

# The reader gets the time asked for; the JSON round trip of vavtool dump/write a quarter more.
run_target vav_read_fuzzer "$seconds"
run_target vav_json_fuzzer "$(( (seconds + 3) / 4 ))"
