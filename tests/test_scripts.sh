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

finish_checks
