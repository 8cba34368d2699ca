#!/usr/bin/env bash
# An installation into a scratch folder (cmake --install: the files the Debian package is made of). The
# program lies in its private folder beside its updater library, which it loads from there, and the command
# links to it; the desktop entry and the metainfo pass their validators, are named after the application id
# and agree with each other and with the installed program and icons; the newest release in the metainfo and
# in the changelog is this version, on the same date; the documents Debian asks for are there.
#   test_installation.sh BUILD_FOLDER APPLICATION_ID VERSION
set -uo pipefail
build=${1:?build folder} id=${2:?application id} version=${3:?version}
source "$(dirname "$0")/checks.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install $build"; exit 1; }
entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
doc=$prefix/share/doc/odliczak
private=$prefix/libexec/$id
check "the command is a relative link to the program in its private folder" \
  test "$(readlink "$prefix/bin/odliczak")" = "../libexec/$id/odliczak" -a -x "$private/odliczak"
check "the updater library lies beside the program" test -f "$private/libwersjomat.so"

# The installed program started by its command, without a screen and with the update check on (a settings
# folder of its own): the dynamic loader's record shows it load the library from its own folder.
loads_its_library() {
  local record=$prefix/loader pid
  HOME=$prefix XDG_CONFIG_HOME=$prefix/config QT_QPA_PLATFORM=offscreen LD_DEBUG=files LD_DEBUG_OUTPUT=$record \
    "$prefix/bin/odliczak" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    grep -qF "calling init: $private/libwersjomat.so" "$record".* 2>/dev/null && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -qF "calling init: $private/libwersjomat.so" "$record".* 2>/dev/null
}
check "the installed program loads its updater library from its own folder" loads_its_library
check "the desktop entry is installed as $id.desktop" test -f "$entry"
check "the metainfo is installed as $id.metainfo.xml" test -f "$metainfo"

report=$(desktop-file-validate "$entry" 2>&1)
check "desktop-file-validate finds nothing in the desktop entry" test $? -eq 0 -a -z "$report" || echo "$report"
# appstreamcli passed with no warning or error: information hints pass (appstream 0.16 does not know
# <developer> yet).
passed() { [[ $1 == 0 ]] && ! grep -q "^ *[WE]: " <<<"$2"; } # passed EXIT_CODE REPORT
report=$(appstreamcli validate --no-net "$metainfo" 2>&1)
check "appstreamcli validate passes the metainfo with no warning" passed $? "$report" || echo "$report"
# The same over the whole tree also checks that the metainfo's launchable is an installed desktop entry.
report=$(appstreamcli validate-tree --no-net "$prefix" 2>&1)
check "appstreamcli validate-tree passes the installation with no warning" passed $? "$report" || echo "$report"

key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
check "the metainfo's id is $id" grep -q "<id>$id</id>" "$metainfo"
check "the desktop entry starts an installed program ($(key Exec))" test -x "$prefix/bin/$(key Exec)"
icon=$(key Icon)
check "the desktop entry's icon $icon is installed scalable" test -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
check "... and as bitmaps" test -f "$prefix/share/icons/hicolor/32x32/apps/$icon.png" \
  -a -f "$prefix/share/icons/hicolor/64x64/apps/$icon.png"

# Newest release, first in each file.
release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | head -n 1)
changelog=$(gzip -dc "$doc/changelog.gz" 2>/dev/null)
changelog_version=$(head -n 1 <<<"$changelog" | sed -n 's/^odliczak (\([^)]*\)).*/\1/p')
changelog_date=$(date -u -d "$(grep -m 1 '^ -- ' <<<"$changelog" | sed 's/.*>  //')" +%F 2>/dev/null)
check "the metainfo's newest release is $version on the changelog's date $changelog_date ($release)" \
  test "$release" = "<release version=\"$version\" date=\"$changelog_date\""
check "the changelog's newest entry is $version (got '$changelog_version')" test "$changelog_version" = "$version"

check "the licence and the Debian copyright file are installed" test -f "$doc/LICENSE" -a -f "$doc/copyright"
machine_readable() { # machine_readable FILE: a copyright file in the machine-readable format, licence Expat (MIT)
  head -n 1 "$1" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$" \
    && grep -q "^License: Expat$" "$1"
}
check "the copyright file is in the machine-readable format, licence Expat (MIT)" machine_readable "$doc/copyright"
check "the manual page is installed, compressed" gzip -t "$prefix/share/man/man1/odliczak.1.gz"

# Bash completion loads a command's completion from the file of the command's name.
completion=$prefix/share/bash-completion/completions/odliczak
completes() { # completes WORD... EXPECTED: what the installed file offers for the last word
  local expected=${*: -1}
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _odliczak; echo "${COMPREPLY[*]}"' \
    _ "$completion" odliczak "${@:1:$#-1}" 2>/dev/null | grep -qxF -- "$expected"
}
check "bash completion is installed for the command, and completes options" completes --sou "--sound --sound-file"
check "... and the names of the alert sounds" completes --sound zat zatrzymanie-krytyczne

finish_checks
