#!/usr/bin/env bash
# The set-up scripts of scripts/ (given as $1) as a user runs them, with the programs they hand work to
# (cmake, apt-get, sudo) replaced by stand-ins that write their arguments to a log: nothing is built or
# installed here.
set -uo pipefail
source "$(dirname "$0")/checks.sh"
scripts=${1:?path of scripts/}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log=$scratch/calls
mkdir "$scratch/bin"
for tool in cmake apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$scratch/bin/$tool"
done
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch"/bin/*
export PATH=$scratch/bin:$PATH

# run.sh builds the program alone (a new build folder is configured first), then starts it.
build=$scratch/build
mkdir "$build"
printf '#!/bin/sh\necho started\n' >"$build/odliczak"
chmod +x "$build/odliczak"
output=$(BUILD_DIR=$build bash "$scripts/run.sh" 2>&1)
check "run.sh starts the program" [ "$output" = started ]
check "run.sh configures the new build folder" grep -q "^cmake -S .* -B $build " "$log"
builds=$(grep -e '--build' "$log")
check "run.sh builds the program target and nothing else" [ "$builds" = "cmake --build $build --target odliczak" ]

# install-deps.sh while another package manager holds apt's locks. apt is told (APT_CONFIG) that its
# package lists and dpkg's files are in the scratch folder, whose lock files this test holds: the
# machine's own locks are never touched. The stand-in package's name makes it install something.
mkdir "$scratch/lists" "$scratch/dpkg"
touch "$scratch/lists/lock" "$scratch/dpkg/lock-frontend"
printf 'Dir::State::Lists "%s/lists/";\nDir::State::status "%s/dpkg/status";\n' "$scratch" "$scratch" \
  >"$scratch/apt.conf"
export APT_CONFIG=$scratch/apt.conf
# hold FILE SECONDS: holds a lock on the file in the background for that long, then writes "released FILE"
# to the log and lets it go; returns once the lock is held.
hold() {
  (
    exec 9<>"$1"
    flock 9
    touch "$1.held"
    sleep "$2"
    echo "released $1" >>"$log"
  ) &
  until [[ -e $1.held ]]; do sleep 0.05; done
}
waiting_lines() { grep -c "^Waiting for another package manager to finish (it holds $scratch/$1)\$" <<<"$output"; }
hold "$scratch/dpkg/lock-frontend" 3
: >"$log"
output=$(bash "$scripts/install-deps.sh" odliczak-stand-in-package 2>&1)
check "install-deps.sh says that it waits for dpkg's lock" [ "$(waiting_lines dpkg/lock-frontend)" = 1 ]
check "install-deps.sh lets apt wait for dpkg's lock" grep -q '^apt-get install .*-o DPkg::Lock::Timeout=[1-9]' "$log"
# Both locks held, the lists' one let go first: it is waited for ("released", then the update), and the
# waiting is told once.
hold "$scratch/lists/lock" 1
: >"$log"
output=$(bash "$scripts/install-deps.sh" odliczak-stand-in-package 2>&1)
check "install-deps.sh says once that it waits" \
  [ "$(waiting_lines lists/lock)" = 1 -a "$(grep -c '^Waiting' <<<"$output")" = 1 ]
order=$(grep -x -e "released $scratch/lists/lock" -e "apt-get update -qq" "$log" | tr '\n' '|')
check "install-deps.sh updates the package lists once their lock is let go" \
  [ "$order" = "released $scratch/lists/lock|apt-get update -qq|" ]
wait
: >"$log"
output=$(bash "$scripts/install-deps.sh" odliczak-stand-in-package 2>&1)
check "install-deps.sh says nothing of waiting when no lock is held" \
  [ "$output" = "Installing: odliczak-stand-in-package" ]

# debian-root.sh with stand-ins for debootstrap, mount, umount and chroot, which write their arguments to the
# log: the roots are made in the scratch folder, from the sources of an apt configuration of the test's own.
(($(id -u) == 0)) || { echo "debian-root.sh needs root: its checks are left out"; finish_checks; exit; }
for tool in debootstrap mount umount chroot; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$scratch/bin/$tool"
done
# debootstrap leaves a root's folders; a mount at a path ending in FAIL_MOUNT fails; the command in the root ends with
# CHROOT_STATUS.
echo 'mkdir -p "$3/etc/apt/sources.list.d" "$3/etc/dpkg/dpkg.cfg.d" "$3/var/cache/apt/archives"' >>"$scratch/bin/debootstrap"
echo 'case "$* " in *"${FAIL_MOUNT:-none} "*) exit 32 ;; esac' >>"$scratch/bin/mount"
echo 'exit "${CHROOT_STATUS:-0}"' >>"$scratch/bin/chroot"
chmod +x "$scratch"/bin/*
host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$scratch/sources/parts"
printf 'Dir::Etc::sourcelist "%s/sources/list";\nDir::Etc::sourceparts "%s/sources/parts/";\n' "$scratch" "$scratch" \
  >"$scratch/apt.conf"
printf '%s\n' "Types: deb" "URIs: http://mirror.example/debian" "Suites: $host_release $host_release-updates" \
  "Components: main" "" "Types: deb-src" "URIs: http://sources.example/debian" "Suites: $host_release" "" \
  "Types: deb" "URIs: http://security.example/debian-security" "Suites: $host_release-security" >"$scratch/sources/parts/debian.sources"
export ROOTS_DIR=$scratch/roots
# in_root ARGUMENTS...: runs debian-root.sh, setting OUTPUT and STATUS, with the log of this run alone
in_root() {
  : >"$log"
  OUTPUT=$(bash "$scripts/debian-root.sh" "$@" 2>&1)
  STATUS=$?
}
mount_point() { sed -n 's/^mount -t overlay .* //p' "$log"; }
# The mounts made, and the unmounts in the order they came, as "TARGET|TARGET|...".
mounts() { sed -n -e '/--make-rslave/d' -e 's/^mount .* //p' "$log" | tr '\n' '|'; }
unmounts_reversed() { sed -n 's/^umount -R //p' "$log" | tac | tr '\n' '|'; }
CHROOT_STATUS=3 in_root echo hello
check "debian-root.sh makes the root with debootstrap from the mirror of apt's sources ($OUTPUT)" \
  grep -qx "debootstrap --variant=minbase trixie $ROOTS_DIR/trixie-base.new http://mirror.example/debian" "$log"
expected_sources=$(printf '%s\n' "Types: deb" "URIs: http://mirror.example/debian" "Suites: trixie trixie-updates" \
  "Components: main" "" "Types: deb" "URIs: http://security.example/debian-security" "Suites: trixie-security" \
  "Components: main")
check "the root's apt takes its release from the same mirror and security mirror" \
  test "$(cat "$ROOTS_DIR/trixie-base/etc/apt/sources.list.d/debian.sources" 2>&1)" = "$expected_sources"
root_mount=$(mount_point)
check "debian-root.sh runs the command in the root, from the source tree there" \
  grep -qx "chroot $root_mount /usr/bin/env -i .* /bin/sh -c cd /src && exec \"\$@\" sh echo hello" "$log"
check "debian-root.sh ends with the command's status (got $STATUS)" test "$STATUS" = 3
check "the source tree and the machine's /dev and /tmp are mounted in the root" \
  test "$(mounts)" = "$root_mount|$root_mount/proc|$root_mount/sys|$root_mount/dev|$root_mount/tmp|$root_mount/src|"
check "each mount is undone when the command ends, the last first" test "$(unmounts_reversed)" = "$(mounts)"
check "the mount point goes too" test ! -e "$root_mount"
touch "$ROOTS_DIR/trixie-changes/upper/installed"
in_root true
check "the next run takes the root kept from the first ($OUTPUT)" \
  bash -c "[[ $STATUS == 0 && -e $ROOTS_DIR/trixie-changes/upper/installed ]] && ! grep -q ^debootstrap '$log'"
in_root --fresh true
check "--fresh drops what earlier runs changed in the root, and keeps its base" \
  bash -c "[[ $STATUS == 0 && ! -e $ROOTS_DIR/trixie-changes/upper/installed ]] && ! grep -q ^debootstrap '$log'"
FAIL_MOUNT=/tmp in_root true
check "a mount that fails undoes those before it, and nothing runs (got $STATUS)" \
  bash -c "[[ $STATUS != 0 && '$(unmounts_reversed)' == '$(mount_point)|$(mount_point)/proc|$(mount_point)/sys|$(mount_point)/dev|' ]] && ! grep -q ^chroot '$log'"
# Sources of the older one-line format serve as well.
rm "$scratch/sources/parts/debian.sources"
echo "deb [arch=amd64] http://other.example/debian $host_release main" >"$scratch/sources/list"
ROOTS_DIR=$scratch/other-roots RELEASE=forky in_root true
check "the one-line sources of apt serve as well, for the release asked for" \
  grep -qx "debootstrap --variant=minbase forky $scratch/other-roots/forky-base.new http://other.example/debian" "$log"

finish_checks
