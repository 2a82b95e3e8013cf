#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the console, its tests and its tools need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  libqt6serialport6-dev qt6-svg-dev libgl-dev
  qt6-qpa-plugins libxkbcommon-x11-0
  xvfb xauth
  clang
  dpkg-dev librsvg2-bin desktop-file-utils appstream hicolor-icon-theme
  qt6-wayland weston x11-utils
  python3 python3-pyatspi at-spi2-core dbus-daemon
  poppler-utils
  libmosquitto-dev mosquitto mosquitto-clients qt6-serialbus-dev openssl libssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
