#!/usr/bin/env bash
# The main job on a sample measurement: installs what is missing, builds what is needed
# (release preset), makes the sample measurement if it is missing and shows its summary, then
# the viewer with the sample open (or, without a display, a picture of its window).
set -euo pipefail
cd "$(dirname "$0")/.."

sample="${1:-samples/demo-6cyl-2stroke.vav}"
jobs=$(nproc)

bash scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release --target vavtool velox_qs -j "$jobs"
vavtool=build/release/tools/vavtool/vavtool
viewer=build/release/viewer/app/qt/velox_qs

if [ ! -f "$sample" ]; then
  mkdir -p "$(dirname "$sample")"
  "$vavtool" generate --seed 1 --cylinders 6 --strokes 2 -o "$sample"
fi

echo
"$vavtool" info "$sample"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "Opening $sample in the viewer (close the window to end)."
  exec "$viewer" "$sample"
fi

picture=build/release/velox_qs-demo.png
echo
echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): the viewer cannot be shown here."
echo "Writing a picture of its window with $sample open instead: $picture"
# A runtime folder and a settings file of this run only, removed at the end.
runtime=$(mktemp -d /tmp/vq-runtime.XXXXXX)
trap 'rm -rf "$runtime"' EXIT
if XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen VELOX_QS_INI="$runtime/velox_qs.INI" \
   VELOX_QS_SCREENSHOT="$picture" "$viewer" "$sample" 2>/dev/null; then
  echo "Done. On a desktop, run: $viewer $sample"
else
  echo "The picture could not be written; on a desktop, run: $viewer $sample"
fi
