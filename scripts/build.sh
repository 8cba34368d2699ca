#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): everything, or only the targets named with --target.
#   bash scripts/build.sh [--target NAME]... [-DNAME=VALUE]...
# CMake's configure step runs only for a folder that is not configured yet or when options are given
# (-D arguments, or BUILD_TYPE); otherwise the build itself re-runs it when a CMakeLists.txt changed. A new
# folder gets the generator $GENERATOR (Ninja when unset); a configured one keeps its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
options=()
targets=()
while (($#)); do
  if [[ $1 == --target ]]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
configured=0
[[ -f $build/build.ninja || -f $build/Makefile ]] && configured=1
if ((!configured || ${#options[@]} > 0)) || [[ -n ${BUILD_TYPE:-} ]]; then
  generator=()
  ((configured)) || generator=(-G "${GENERATOR:-Ninja}")
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${options[@]}" \
    >/dev/null
fi
# Make runs one job at a time unless told otherwise; Ninja uses every core by itself.
parallel=()
[[ -f $build/Makefile && -z ${CMAKE_BUILD_PARALLEL_LEVEL:-} ]] && parallel=(--parallel "$(nproc)")
cmake --build "$build" "${parallel[@]}" "${targets[@]}"
