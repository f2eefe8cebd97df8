#!/usr/bin/env bash
# Builds the Debian package of a built tree with cpack and checks what it holds: the file list
# (dpkg-deb -c), the control data, the desktop entries and that vavtool needs no Qt Widgets.
# usage: check_package.sh BUILD_DIR PREFIX VERSION
set -euo pipefail
build=$1 prefix=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $work/out"
deb=${debs[0]}

# Every file a user needs, below the prefix, with its mode where it matters.
dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $1, $6 }' >"$work/list"
p=${prefix%/}
expected=(
  "-rwxr-xr-x $p/bin/velox_qs"
  "-rwxr-xr-x $p/bin/vavtool"
  "-rwxr-xr-x $p/bin/velox_sim"
  "-rwxr-xr-x $p/bin/foliantx"
  "-rwxr-xr-x $p/bin/foliantx-brand"
  "-rw-r--r-- $p/share/applications/velox_qs.desktop"
  "-rw-r--r-- $p/share/applications/foliantx.desktop"
  "-rw-r--r-- $p/share/mime/packages/velox_qs.xml"
  "-rw-r--r-- $p/share/icons/hicolor/scalable/apps/velox_qs.svg"
  "-rw-r--r-- $p/share/icons/hicolor/scalable/mimetypes/application-x-velox-measurement.svg"
  "-rw-r--r-- $p/share/velox_qs/help/index.html"
  "-rw-r--r-- $p/share/velox_qs/help/main-window.html"
  "-rw-r--r-- $p/share/foliantx/scrivo7.html"
  "-rw-r--r-- $p/share/foliantx/drivers/3/scrvf7.clg"
  "-rw-r--r-- $p/share/foliantx/drivers/3/scrvf7_en.lng"
  "-rw-r--r-- $p/share/foliantx/drivers/3/scrvf7_de.lng"
)
for e in "${expected[@]}"; do
  grep -qxF -- "$e" "$work/list" || fail "missing or wrong mode: $e (package holds: $(cut -d' ' -f2 "$work/list" | tr '\n' ' '))"
done
# Nothing outside the prefix (its parent folders are listed too).
outside=$(awk -v p="$p/" 'index($2, p) != 1 && index(p, $2) != 1 { print $2 }' "$work/list")
[ -z "$outside" ] || fail "files outside $p: $outside"

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velox-qs ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for d in libqt6widgets6 libqt6gui6 libqt6printsupport6 libqt6svg6 libqt6core6 qt6-qpa-plugins \
         libcups2 libstdc++6 libc6 fonts-liberation2 fonts-dejavu-core; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
[[ "$(field Recommends)" == *printer-driver-cups-pdf* ]] || fail "Recommends lacks cups-pdf"

# The unpacked tree: desktop entries are valid, the foliantx entry starts in its help folder,
# and vavtool draws without Qt Widgets.
dpkg-deb -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root$p/share/applications/"*.desktop || fail "invalid desktop entry"
fi
grep -qx "Path=$p/share/foliantx" "$work/root$p/share/applications/foliantx.desktop" ||
  fail "foliantx.desktop does not start in $p/share/foliantx"
grep -qx "MimeType=application/x-velox-measurement;" "$work/root$p/share/applications/velox_qs.desktop" ||
  fail "velox_qs.desktop does not open measurements"
if readelf -d "$work/root$p/bin/vavtool" | grep -q 'NEEDED.*libQt6Widgets'; then
  fail "vavtool links Qt Widgets"
fi
echo "package: $(basename "$deb") holds $(wc -l <"$work/list") entries; control and files as expected"
