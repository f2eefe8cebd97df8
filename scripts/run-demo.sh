#!/usr/bin/env bash
# The main job on a sample measurement: builds what is needed (release preset), makes the
# sample measurement if it is missing and shows its summary.
# Needs the packages that scripts/install-deps.sh installs (scripts/test.sh runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

sample="${1:-samples/demo-6cyl-2stroke.vav}"
jobs=$(nproc)

cmake --preset release >/dev/null
cmake --build --preset release --target vavtool velox_qs -j "$jobs"
vavtool=build/release/tools/vavtool/vavtool
viewer=build/release/viewer/app/velox_qs

if [ ! -f "$sample" ]; then
  mkdir -p "$(dirname "$sample")"
  "$vavtool" generate --seed 1 --cylinders 6 --strokes 2 -o "$sample"
fi

echo
"$vavtool" info "$sample"


# The viewer on the sample: on the desktop when there is one, otherwise a picture of its
# window from an offscreen run.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "Opening $sample in the viewer (close the window to end)."
  exec "$viewer" "$sample"
fi

picture=build/release/velox_qs-demo.png
echo
echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): the viewer cannot be shown here."
echo "Writing a picture of its window with $sample open instead: $picture"
runtime=$(mktemp -d /tmp/vq-runtime.XXXXXX)
chmod 700 "$runtime"
ini="$runtime/velox_qs.INI"
if XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen VELOX_QS_INI="$ini" \
   VELOX_QS_SCREENSHOT="$picture" "$viewer" "$sample" 2>/dev/null; then
  echo "Done. On a desktop, run: $viewer $sample"
else
  echo "The picture could not be written; on a desktop, run: $viewer $sample"
fi
rm -rf "$runtime"
exit 0
