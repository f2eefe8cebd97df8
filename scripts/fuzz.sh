#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang 14) and runs them under ASan and UBSan.
#
#   scripts/fuzz.sh [SECONDS]        replays every committed corpus (fuzz/corpus/<target>), then
#                                    fuzzes each target for SECONDS divided among the targets,
#                                    at least 10 s each (CI: the default 60 gives every target
#                                    10 s)
#   scripts/fuzz.sh --target NAME SECONDS
#                                    one target's campaign; its finds collect in
#                                    build/fuzz/corpus-NAME
#   scripts/fuzz.sh --merge NAME     minimises the committed corpus and a campaign's finds into
#                                    fuzz/corpus/NAME (commit the result)
#
# Fails on a crash, a leak or an input slower than 10 s; prints the executions of each target.
# Findings land in build/fuzz/artifacts. A target is every <name>.args file the fuzz build
# writes (vq_add_fuzzer in fuzz/CMakeLists.txt): its libFuzzer options, such as -max_len.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh [SECONDS] | --target NAME SECONDS | --merge NAME" >&2
  exit 2
}
is_number() { case "$1" in '' | *[!0-9]*) return 1 ;; esac; }

mode=all seconds=60 only=
case "${1:-}" in
  --target) mode=target only="${2:-}" seconds="${3:-}"; [ -n "$only" ] || usage ;;
  --merge) mode=merge only="${2:-}"; [ -n "$only" ] || usage ;;
  '') ;;
  *) seconds="$1" ;;
esac
is_number "$seconds" || usage

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

out=build/fuzz
bin=$out/fuzz
mkdir -p "$out/artifacts"

targets=()
for args in "$bin"/*.args; do
  targets+=("$(basename "$args" .args)")
done
if [ -n "$only" ]; then
  [ -x "$bin/$only" ] || { echo "fuzz: no target $only (have: ${targets[*]})" >&2; exit 2; }
  targets=("$only")
fi

# stat VALUE LOG: one of libFuzzer's final statistics.
stat() { grep -o "stat::$1: *[0-9]*" "$2" | grep -o '[0-9]*$' | tail -n 1 || true; }

# fail NAME LOG WHAT: shows the end of the log and stops.
fail() {
  tail -n 40 "$2" >&2
  echo "fuzz: $1 FAILED $3; see $2 and $out/artifacts" >&2
  exit 1
}

# replay NAME: every committed input once.
replay() {
  local name=$1 log="$out/$1.replay.log"
  local corpus=fuzz/corpus/$name
  [ -d "$corpus" ] || { echo "fuzz: $name has no corpus in $corpus" >&2; exit 1; }
  # shellcheck disable=SC2046
  "$bin/$name" $(cat "$bin/$name.args") -runs=0 -timeout=10 \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" >"$log" 2>&1 ||
    fail "$name" "$log" "replaying $corpus"
  echo "fuzz: $name replayed $(find "$corpus" -type f | wc -l) inputs"
}

# run NAME SECONDS: fuzzes from the committed corpus; new inputs go to build/fuzz/corpus-NAME.
run() {
  local name=$1 secs=$2 log="$out/$1.log"
  mkdir -p "$out/corpus-$name"
  # shellcheck disable=SC2046
  "$bin/$name" $(cat "$bin/$name.args") -max_total_time="$secs" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
    "$out/corpus-$name" "fuzz/corpus/$name" >"$log" 2>&1 ||
    fail "$name" "$log" "after $(stat number_of_executed_units "$log") executions"
  local execs rate
  execs=$(stat number_of_executed_units "$log")
  rate=$(stat average_exec_per_sec "$log")
  echo "fuzz: $name ran ${execs:-?} executions in $secs s (${rate:-?}/s) without a finding"
}

case $mode in
  merge)
    name=$only merged="$out/merged-$only"
    rm -rf "$merged" && mkdir -p "$merged" "$out/corpus-$name"
    # shellcheck disable=SC2046
    "$bin/$name" $(cat "$bin/$name.args") -merge=1 -timeout=10 "$merged" "fuzz/corpus/$name" \
      "$out/corpus-$name" >"$out/$name.merge.log" 2>&1 ||
      fail "$name" "$out/$name.merge.log" "while merging"
    rm -rf "fuzz/corpus/$name" && mv "$merged" "fuzz/corpus/$name"
    echo "fuzz: fuzz/corpus/$name now holds $(find "fuzz/corpus/$name" -type f | wc -l) inputs" \
      "($(du -sk "fuzz/corpus/$name" | cut -f1) KiB)"
    ;;
  target)
    replay "$only"
    run "$only" "$seconds"
    ;;
  all)
    per=$(( seconds / ${#targets[@]} ))
    [ "$per" -ge 10 ] || per=10
    for name in "${targets[@]}"; do replay "$name"; done
    for name in "${targets[@]}"; do run "$name" "$per"; done
    ;;
esac
