#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR). CMake's configure step runs only for a folder that is not
# configured yet or when options are given (arguments, or BUILD_TYPE); otherwise the build itself re-runs it
# when a CMakeLists.txt changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [[ ! -f $build/build.ninja || $# -gt 0 || -n ${BUILD_TYPE:-} ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
fi
cmake --build "$build"
