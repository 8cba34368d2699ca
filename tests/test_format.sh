#!/usr/bin/env bash
# Every C++ file of the project is in the project's style (.clang-format): clang-format would change nothing.
# `cmake --build build --target format` applies it. The check uses the one version that Debian 12 and 13 both
# have, so that its verdict is the same on both: another version lays out some places otherwise.
set -uo pipefail
root=${1:?path of the project}
formatter=clang-format-19
command -v $formatter >/dev/null || { echo "$formatter is missing (scripts/install-deps.sh installs it)"; exit 1; }
cd "$root" || exit 1
mapfile -d '' files < <(find src tests bench fuzz -name '*.cpp' -print0 -o -name '*.h' -print0 | sort -z)
((${#files[@]})) || { echo "no C++ files found under $root"; exit 1; }
if $formatter --dry-run --Werror "${files[@]}"; then
  echo "${#files[@]} files in the project's style"
else
  echo "files above are not in the project's style: cmake --build build --target format"
  exit 1
fi
