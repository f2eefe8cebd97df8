#!/usr/bin/env bash
# Installs every package the build, the tests and the tools need (Debian 12). Safe to run
# again: when everything is there it changes nothing. Run as root, or as a user who may use
# sudo; on a machine without sudo, run it as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build git pkg-config
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libgl1-mesa-dev libxcb1-dev
  libcups2-dev cups cups-client cups-bsd printer-driver-cups-pdf
  fonts-liberation2 fonts-dejavu-core
  poppler-utils python3-aiosmtpd
  xvfb xauth xcompmgr
  desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and sudo is not installed: ${missing[*]}" >&2
  echo "install-deps: run this command again as root (for example: su -c 'bash $0')," >&2
  echo "install-deps: or install the packages with apt-get as root" >&2
  exit 1
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
