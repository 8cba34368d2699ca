#!/usr/bin/env bash
# Installs what is missing, builds the program (only it: scripts/test.sh builds the tests) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target odliczak
exec "${BUILD_DIR:-$root/build}/odliczak"
