#!/usr/bin/env bash
# Builds the program and its benchmarks, then runs every benchmark: each executable named bench_* in a
# folder under build/bench/ (or $BUILD_DIR/bench/). Fails when a benchmark fails. Without a D-Bus session each
# runs in one of its own, as on a desktop: the program connects to it at start, and with none libdbus would start
# one for the X display on the way (autolaunch), which no desktop user pays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" valgrind # the start-up benchmark counts instructions with callgrind
BUILD_DIR=$build "$root/scripts/build.sh" -DODLICZAK_BUILD_BENCH=ON
status=0
found=0
for exe in "$build"/bench/*/bench_*; do
  [[ -f $exe && -x $exe ]] || continue
  found=1
  echo "== ${exe#"$build"/}"
  session=()
  [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || session=(dbus-run-session --)
  "${session[@]}" "$exe" || { echo "${exe#"$build"/} failed (exit $?)"; status=1; }
  echo
done
((found)) || { echo "no benchmark found under $build/bench"; exit 1; }
exit $status
