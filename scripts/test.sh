#!/usr/bin/env bash
# Everything CI checks, from a fresh clone: installs what is missing, checks the formatting,
# builds with the sanitizers and runs every test (the Debian package test among them), runs
# clang-tidy over the core libraries and fuzzes for a short while. Prints each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Qt wants a private runtime folder; make one for this run unless the session has one.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/vq-runtime.XXXXXX)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

jobs=$(nproc)
times=()
# stage NAME COMMAND...: runs one stage and notes its time.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  "$@"
  times+=("$(printf '%-8s %4d s' "$name" $((SECONDS - start)))")
}

stage format bash scripts/check-format.sh
stage build  bash -c "cmake --preset asan && cmake --build --preset asan -j $jobs"
stage tests  ctest --preset asan -j "$jobs" --timeout 300
stage tidy   bash scripts/tidy.sh build/asan
stage fuzz   bash scripts/fuzz.sh 60

echo "=== times"
printf '%s\n' "${times[@]}"
echo "total    $SECONDS s"
