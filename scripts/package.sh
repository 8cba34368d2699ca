#!/usr/bin/env bash
# Builds the Debian package odliczak_<version>_<arch>.deb in build-package/ (or $PACKAGE_BUILD_DIR): a Release
# build of the program and its updater library alone, with Debian's hardening flags, packed and stripped by
# CPack (cmake/Package.cmake).
# Then checks it: control data and contents, lintian, and the desktop entry and metainfo as packaged.
# The number of parallel compile jobs is CMake's: CMAKE_BUILD_PARALLEL_LEVEL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}
# dpkg-dev for the shared-library scan and the build flags, lintian for the check.
"$root/scripts/install-deps.sh" dpkg-dev lintian

# Debian's flags for packages (fortified functions, stack protector, read-only relocations bound at start),
# asked for in the source folder, whose paths they strip from the debugging data.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cd "$root"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DODLICZAK_BUILD_TESTS=OFF \
  -DODLICZAK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build"
rm -f "$build"/odliczak_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/odliczak_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "no package made: $deb is missing"; exit 1; }

echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb"
echo "== lintian"
# Information tags are shown but pass; errors and warnings fail the script.
lintian --info --display-info --fail-on error,warning "$deb" || { echo "lintian: errors or warnings above"; exit 1; }
echo "lintian: no error or warning"
echo "== desktop entry and metainfo, as packaged"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
status=0
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  if report=$(desktop-file-validate "$entry" 2>&1) && [[ -z $report ]]; then
    echo "desktop-file-validate ${entry##*/}: no findings"
  else
    echo "desktop-file-validate ${entry##*/}:"
    echo "$report"
    status=1
  fi
done
# --no-net: the web site's pages are not looked up (this machine may not reach them).
appstreamcli validate-tree --no-net --explain "$unpacked" || status=1
((status == 0)) || { echo "the package's desktop entry or metainfo has findings"; exit 1; }
echo
echo "Package: $deb"
