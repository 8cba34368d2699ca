#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   bash scripts/test.sh [--sanitize] [ctest options]
# --sanitize builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# (or $BUILD_DIR) and runs the tests there. A new build-sanitize/ is made with CMake's default generator,
# Unix Makefiles, that packagers and IDEs use (the plain build uses Ninja): so CI builds with both. That build
# also treats compiler warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
options=()
build=${BUILD_DIR:-$root/build}
if [[ ${1:-} == --sanitize ]]; then
  shift
  build=${BUILD_DIR:-$root/build-sanitize}
  export GENERATOR=${GENERATOR:-Unix Makefiles}
  options=(-DODLICZAK_SANITIZE=ON -DODLICZAK_WERROR=ON -DODLICZAK_BUILD_BENCH=OFF)
  # Leaks and undefined behaviour fail the test that shows them.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh" "${options[@]}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
