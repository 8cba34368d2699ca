#!/usr/bin/env bash
# Runs a command as root in a Debian root of another release (Debian 13 by default), made with debootstrap from
# the package source this machine's apt uses, and kept between runs.
#   bash scripts/debian-root.sh [--fresh] COMMAND [ARGUMENT]...
# The source tree is bind-mounted at /src in the root and the command starts there, so a build folder of
# its own is needed there (BUILD_DIR=/build/... outside /src keeps it in the root).
# RELEASE names the release (trixie); ROOTS_DIR (/var/cache/odliczak-roots) where the roots are kept:
# RELEASE-base is debootstrap's minimal root, made once and then left as it is; RELEASE-changes holds what
# the runs changed on top of it (the packages installed, the build folders), through overlayfs. --fresh drops
# those changes first, so the command starts on the bare base as on a fresh machine.
# /proc, /sys, /dev and the machine's /tmp (where X servers leave their locks) are mounted inside while the
# command runs and unmounted when it ends, whichever way it ends.
set -euo pipefail
# Read whole before it runs: the tree, this file with it, may change while a long command runs.
{
root=$(cd "$(dirname "$0")/.." && pwd)
release=${RELEASE:-trixie}
roots=${ROOTS_DIR:-/var/cache/odliczak-roots}
fresh=0
if [[ ${1:-} == --fresh ]]; then
  fresh=1
  shift
fi
(($#)) || { echo "usage: $0 [--fresh] COMMAND [ARGUMENT]..." >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "$0: mounting and chroot need root" >&2; exit 1; }

# The mirror and the security mirror this machine's apt uses, read from its sources (one-line and deb822) as
# the URI of the machine's own release and of its -security suite.
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
list=/etc/apt/sources.list parts=/etc/apt/sources.list.d/ # where apt's configuration does not say otherwise
eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
source_pairs() { # prints "URI SUITE" for every suite of every source of Types deb
  local file
  for file in "$list" "${parts%/}"/*.list; do
    [[ -f $file ]] || continue
    # deb [options] URI SUITE [COMPONENT]...
    sed -E -n 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+).*/\2 \3/p' "$file"
  done
  for file in "${parts%/}"/*.sources; do
    [[ -f $file ]] || continue
    awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                              for (u = 1; u <= nuris; u++) for (s = 1; s <= nsuites; s++) print uris[u], suites[s]
                            types = enabled = ""; nuris = nsuites = 0 }
         /^[[:space:]]*#/ { next }
         /^[[:space:]]*$/ { flush(); next }
         { key = tolower($1); sub(/:$/, "", key); $1 = "" ; sub(/^ /, "")
           if (key == "types") types = $0
           else if (key == "enabled") enabled = tolower($0)
           else if (key == "uris") nuris = split($0, uris, " ")
           else if (key == "suites") nsuites = split($0, suites, " ") }
         END { flush() }' "$file"
  done
}
mirror="" security=""
while read -r uri suite; do
  if [[ -z $mirror && $suite == "$host_release" ]]; then mirror=$uri; fi
  if [[ -z $security && $suite == "$host_release-security" ]]; then security=$uri; fi
done < <(source_pairs)
[[ -n $mirror ]] || { echo "$0: no source of $host_release in apt's sources" >&2; exit 1; }
# apt's proxy, if it has one, serves debootstrap too.
proxy=""
eval "$(apt-config shell proxy Acquire::http::Proxy)"
[[ -z $proxy ]] || export http_proxy=$proxy

base=$roots/$release-base
changes=$roots/$release-changes
mkdir -p "$roots"
# One run at a time on a root: a second waits for the first.
exec {lock}>"$roots/$release.lock"
flock "$lock"

if [[ ! -d $base ]]; then
  if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  fi
  echo "Making a $release root from $mirror in $base"
  rm -rf "$base.new"
  debootstrap --variant=minbase "$release" "$base.new" "$mirror" >"$roots/$release-debootstrap.log" 2>&1 || {
    tail -n 20 "$roots/$release-debootstrap.log" >&2
    exit 1
  }
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$mirror" "$release" "$release"
    [[ -z $security ]] || printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
  } >"$base.new/etc/apt/sources.list.d/debian.sources"
  rm -f "$base.new/etc/apt/sources.list"
  # A root that a crash could leave broken is made anew (--fresh): dpkg need not wait for each file to reach
  # the disk, which makes installing into it quicker.
  echo force-unsafe-io >"$base.new/etc/dpkg/dpkg.cfg.d/unsafe-io"
  rm -rf "$base.new/var/cache/apt/archives/"*.deb
  mv "$base.new" "$base"
  rm -rf "$changes" # made on an older base
fi
((!fresh)) || rm -rf "$changes"
mkdir -p "$changes/upper" "$changes/work"

# What the root needs before it is mounted, written into the layer of the changes.
mkdir -p "$changes/upper/src" "$changes/upper/etc"
[[ ! -e /etc/resolv.conf ]] || cp -L /etc/resolv.conf "$changes/upper/etc/resolv.conf"

mnt=$(mktemp -d "$roots/$release-mount.XXXXXX")
mounted=()
cleanup() {
  # The last mounted first, each with what was mounted under it; a busy one is detached lazily rather than
  # left behind.
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}"
  done
  rmdir "$mnt"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mount_at() { # mount_at TARGET MOUNT-ARGUMENTS...
  mount "${@:2}" "$1"
  mounted+=("$1")
}
mount_at "$mnt" -t overlay overlay -o "lowerdir=$base,upperdir=$changes/upper,workdir=$changes/work"
mount_at "$mnt/proc" -t proc proc
mount_at "$mnt/sys" -t sysfs sysfs
for dir in /dev /tmp; do
  mount_at "$mnt$dir" --rbind "$dir"
  # Unmounting inside must not reach the machine's own mounts.
  mount --make-rslave "$mnt$dir"
done
mount_at "$mnt/src" --bind "$root"

# The lock is not handed on: a daemon that a test leaves behind must not hold up the next run.
chroot "$mnt" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${http_proxy:+http_proxy="$http_proxy"} \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/sh -c 'cd /src && exec "$@"' sh "$@" {lock}>&-
exit
}
