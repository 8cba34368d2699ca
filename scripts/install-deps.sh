#!/usr/bin/env bash
# Installs the Debian 12 or 13 packages the build, the program and the tests need, and any named as arguments.
# Quiet and quick when all are there: dpkg is asked once for all of them.
set -euo pipefail

packages=(
  # build (Ninja, and Make for the build with the sanitizers), and the check of the C++ style (with the
  # version both Debian 12 and 13 have)
  cmake ninja-build make g++ pkg-config clang-format-19
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  # the greeting of a bus before Qt connects to it
  libdbus-1-dev
  # sounds and pictures: headers only at build time, the libraries are loaded when first needed
  libsdl2-mixer-dev libcanberra-dev libjpeg62-turbo-dev libwmf-dev libemf2svg-dev libfreetype-dev
  # run
  qt6-qpa-plugins qt6-wayland libqt6svg6 fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  libsdl2-mixer-2.0-0 libcanberra0 sound-theme-freedesktop
  # run: Qt's own texts (its dialogs, edit menus, message box buttons) in Polish
  qt6-translations-l10n
  # run: picture libraries loaded on first use, and the fonts libwmf draws metafile text with
  libjpeg62-turbo libwmf-0.2-7 libemf2svg1 fonts-urw-base35
  # tests of the sounds: an MP3 made at test time; of the login name: user databases of the test's own
  lame libnss-wrapper
  # tests of the whole program: X server, window manager, driving and screenshots
  xvfb xauth xdotool x11-utils imagemagick openbox dbus dbus-daemon dbus-x11
  # ... with a notification area for the tray icon
  trayer
  # ... and a desktop's own window manager with a panel that keeps its edge of the screen
  xfwm4 xfce4-panel
  # ... and a Wayland compositor that needs no screen
  weston
  # ... and the desktop's opener of links, which the update check's test routes to a fake software centre
  xdg-utils
  # tests of the autostart entry: the format's validator and a launcher that starts it
  desktop-file-utils libglib2.0-bin
  # test of the installation: the metainfo's validator
  appstream
  "$@"
)
# Qt's SVG image plugin, which draws EMF pictures, is a package of its own from Debian 13 on (in Debian 12 it
# comes with libqt6svg6).
if apt-cache show qt6-svg-plugins >/dev/null 2>&1; then packages+=(qt6-svg-plugins); fi

# Names dpkg does not know at all are left out of its answer (and reported on standard error), so they
# count as missing too.
declare -A installed=()
while read -r name status; do
  if [[ $status == ii ]]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Another package manager (the automatic updates, say) may be at work and hold apt's locks: the set-up then
# waits, at most lock_timeout seconds, and says so once. apt waits for dpkg's lock itself (its lock timeout);
# for the package lists' lock it does not, so that wait is done here.
lock_timeout=3600
lists=/var/lib/apt/lists/ status=/var/lib/dpkg/status # where apt's configuration does not say otherwise
eval "$(apt-config shell lists Dir::State::Lists/d status Dir::State::status/f)"
lists_lock=${lists%/}/lock
dpkg_lock=${status%/*}/lock-frontend

# Whether a process holds a lock on the file. /proc/locks, which any user may read, names each locked file
# by its file system's device and its inode, as the file's own status gives them (the mount table is not
# asked: inside a chroot it may not list the file system).
locked() {
  local major minor inode
  read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 1
  grep -q " $(printf '%02x:%02x' "$major" "$minor"):$inode " /proc/locks
}
waiting_said=""
say_if_waiting() {
  if [[ -z $waiting_said ]] && locked "$1"; then
    echo "Waiting for another package manager to finish (it holds $1)"
    waiting_said=1
  fi
}

say_if_waiting "$lists_lock"
for ((waited = 0; waited < lock_timeout; waited++)); do
  locked "$lists_lock" || break
  sleep 1
done
$sudo apt-get update -qq
say_if_waiting "$dpkg_lock"
$sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=$lock_timeout "${missing[@]}" >/dev/null
