#!/usr/bin/env bash
# Installs the Debian 12 packages the reader and its tests need, if missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev libxcb-keysyms1-dev
  qt6-wayland libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool xclip trayer x11-utils x11-xkb-utils xauth libx11-dev openbox wmctrl tint2
  dbus-daemon dbus-session-bus-common
  sway xwayland libwayland-dev libwayland-bin wl-clipboard grim
  clang libclang-rt-14-dev
  fonts-dejavu-core qt6-translations-l10n
  librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian
  python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
