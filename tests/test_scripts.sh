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

finish_checks
