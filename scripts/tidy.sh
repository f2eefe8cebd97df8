#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the plain C++ core libraries, using the compile
# commands of a configured build (default build/asan). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/asan}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure first (cmake --preset asan)" >&2
  exit 2
fi

# The core libraries: every plain C++ folder; the Qt halves (qt/, qtgui/) stay out.
core='^viewer/(model|analysis|mail|settings|device|views|app|results|report)/[^/]+\.cpp$|^foliantx/[^/]+\.cpp$'
mapfile -t files < <(git ls-files '*.cpp' | grep -E "$core")

jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One clang-tidy per file, $jobs at a time; the findings are collected and shown together.
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>/dev/null || true
if grep -q ': \(warning\|error\):' "$log"; then
  cat "$log" >&2
  echo "tidy: $(grep -c ': \(warning\|error\):' "$log") findings in the core libraries" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files of the core libraries clean"
