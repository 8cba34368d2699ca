#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need. Quiet and quick when all are there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libwmf-dev libemf2svg-dev libfreetype-dev
  # run
  qt6-qpa-plugins libqt6svg6 fonts-dejavu-core fonts-liberation2
  # run: picture libraries loaded on first use, and the fonts libwmf draws metafile text with
  libjpeg62-turbo libwmf-0.2-7 libemf2svg1 fonts-urw-base35
  # tests of the whole program: X server, window manager, driving and screenshots
  xvfb xauth xdotool x11-utils imagemagick openbox dbus dbus-daemon dbus-x11
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
