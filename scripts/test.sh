#!/usr/bin/env bash
# Installs what is needed, builds with the sanitizers and runs every test, then a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/install-deps.sh
else
  bash scripts/install-deps.sh || { echo "test.sh: run as root once to install packages" >&2; exit 1; }
fi

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/vq-runtime.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"

jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 300

# Short bounded fuzzing of the file readers; a crash fails the run.
bash scripts/fuzz.sh 60
