#!/usr/bin/env bash
# Installs every package the build, the tests and the tools need (Debian 12, as root).
# Safe to run again: packages already present are not fetched twice.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build git pkg-config
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libgl1-mesa-dev
  libcups2-dev cups cups-client cups-bsd printer-driver-cups-pdf
  fonts-liberation2 fonts-dejavu-core
  poppler-utils python3-aiosmtpd
  xvfb xauth
  clang-format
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

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run this script as root to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
