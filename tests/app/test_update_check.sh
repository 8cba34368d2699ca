#!/usr/bin/env bash
# The update check of the real program on a private X server: a copy of the program in a folder of its
# own, with each stand-in for the updater library beside it in turn, then with the program's own library,
# which asks a fake PackageKit on the private D-Bus of the test (dbus-run-session) while the program runs and
# opens the software centre through the desktop's handler of appstream: links, a fake that the test's XDG
# folders name.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
updaters=${UPDATERS_DIR:?folder of the updater stand-ins}
library_path=${LIBRARY_PATH_WITH_UPDATER:?folder with a libwersjomat.so that ends the program}
own_library=${UPDATER_LIBRARY:?path of the libwersjomat.so built with the program}
fake_packagekit=${FAKE_PACKAGEKIT:?path of the fake PackageKit}
app_id=${ODLICZAK_APP_ID:?application id}
command -v xdg-open >/dev/null || { echo "xdg-open is missing (scripts/install-deps.sh installs xdg-utils)"; exit 1; }
shots=${SCREENSHOT_DIR:-$PWD/screenshots}
mkdir -p "$shots"
source "$here/xsession.sh"
start_x

source "$here/../checks.sh"

work=$(mktemp -d)
PACKAGEKIT_PID= FROZEN_BUS_PID=
trap 'stop_packagekit; stop_frozen_bus; stop_x; rm -rf "$work"' EXIT
program_dir="$work/program folder"
mkdir -p "$program_dir"
cp "$binary" "$program_dir/odliczak"
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/Odliczak"
mkdir -p "$settings"
export WERSJOMAT_RECORD="$work/calls"
identity="timer|${ODLICZAK_VERSION:?version of the project}|Odliczak|1"

# place NAME: puts the stand-in NAME (or "text", "folder", "none") beside the copy as libwersjomat.so.
place() {
  rm -rf "$program_dir/libwersjomat.so" "$WERSJOMAT_RECORD"
  case $1 in
    none) ;;
    text) echo "not a library" >"$program_dir/libwersjomat.so" ;;
    folder) mkdir "$program_dir/libwersjomat.so" ;;
    *) cp "$updaters/$1.so" "$program_dir/libwersjomat.so" ;;
  esac
}

# no_box: neither the warning nor a box of the update is on the screen.
no_box() { [[ -z $(xdotool search --onlyvisible --name '^(Ostrzeżenie|Aktualizacja)$' 2>/dev/null) ]]; }
no_main_window() { [[ -z $(xdotool search --onlyvisible --name '^Timer$' 2>/dev/null) ]]; }

# gone COMMAND...: the command succeeds within ten seconds (a window closing, a box going).
gone() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}

# answer_box ID KEY: a real key press, as a person would give it, once the box has the focus.
answer_box() {
  for _ in $(seq 50); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && break
    xdotool windowactivate "$1" 2>/dev/null
    sleep 0.1
  done
  xdotool key "$2"
}

# start_packagekit [--held] PACKAGES: the fake PackageKit with one of its package sets, until stop_packagekit.
start_packagekit() {
  "$fake_packagekit" "$@" >"$work/packagekit.out" 2>&1 &
  PACKAGEKIT_PID=$!
  for _ in $(seq 100); do grep -q ready "$work/packagekit.out" && return 0; sleep 0.1; done
  echo "the fake PackageKit did not come up:"
  cat "$work/packagekit.out"
  return 1
}
stop_packagekit() {
  [[ -n $PACKAGEKIT_PID ]] && kill "$PACKAGEKIT_PID" 2>/dev/null && wait "$PACKAGEKIT_PID" 2>/dev/null
  PACKAGEKIT_PID=
}
# What the fake PackageKit was asked.
packagekit_calls() {
  dbus-send --system --print-reply --dest=org.freedesktop.PackageKit /org/freedesktop/PackageKit \
    org.freedesktop.PackageKit.Calls
}
# wait_for_call CALL: the fake PackageKit has been asked CALL, within ten seconds.
wait_for_call() {
  for _ in $(seq 100); do packagekit_calls | grep -q "\"$1\b" && return 0; sleep 0.1; done
  return 1
}
stop_frozen_bus() {
  [[ -n $FROZEN_BUS_PID ]] && kill -CONT "$FROZEN_BUS_PID" && kill "$FROZEN_BUS_PID"
  FROZEN_BUS_PID=
}

# runs_normally DESCRIPTION: the main window comes up without a box, the program keeps running, and the
# title bar's close image ends it with 0.
runs_normally() {
  local id
  id=$(wait_window Timer)
  check "$1: the main window appears" test -n "$id"
  check "$1: no box" no_box
  sleep 1
  check "$1: the program keeps running" kill -0 "$APP_PID"
  if [[ -n $id ]]; then
    click_in "$id" 484 10
    wait_exit "$APP_PID"
    check "$1: closing ends it with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
  fi
  APP_PID=
}

# 1. The library asks the program to end: the program ends with 0 right after start, and saves nothing.
place updater_ends
printf '[Powiadomienie]\r\nDzwiek=1\r\n' >"$settings/timer.ini"
cp "$settings/timer.ini" "$work/timer.ini.before"
"$program_dir/odliczak" & APP_PID=$!
wait_exit "$APP_PID"
check "answer 1: the program ends by itself with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
check "answer 1: the library was asked once with the program's identity" \
  test "$(cat "$WERSJOMAT_RECORD" 2>/dev/null)" = "$identity"
check "answer 1: nothing was saved" cmp -s "$settings/timer.ini" "$work/timer.ini.before"
APP_PID=
rm -f "$settings/timer.ini"

# 2. Answers 0 and 256 (low byte 0), and a library without the export: the program goes on.
for stub in updater_goes_on updater_answers_256 updater_without_export; do
  place "$stub"
  "$program_dir/odliczak" & APP_PID=$!
  runs_normally "$stub"
  if [[ $stub == updater_without_export ]]; then
    check "$stub: nothing was called" test ! -e "$WERSJOMAT_RECORD"
  else
    check "$stub: asked once with the program's identity" test "$(cat "$WERSJOMAT_RECORD" 2>/dev/null)" = "$identity"
  fi
done

# 3. No library beside the program, or something of its name that is no library; a library of its name on
# the library path does not count: the warning comes before the main window, and Enter lets the program go on.
# The loader's reason is written to standard error.
declare -A reason=([none]="cannot open shared object file: No such file or directory" [text]="file too short"
  [folder]="cannot read file data: Is a directory" [library-path]="cannot open shared object file: No such file or directory")
for what in none text folder library-path; do
  if [[ $what == library-path ]]; then
    place none
    LD_LIBRARY_PATH="$library_path" "$program_dir/odliczak" 2>"$work/stderr" & APP_PID=$!
  else
    place "$what"
    "$program_dir/odliczak" 2>"$work/stderr" & APP_PID=$!
  fi
  box=$(wait_window "Ostrzeżenie")
  check "$what: the warning box appears" test -n "$box"
  check "$what: before the main window" test -z "$(xdotool search --onlyvisible --name '^Timer$' 2>/dev/null)"
  if [[ -n $box ]]; then
    [[ $what == none ]] && import -window "$box" "$shots/update-warning.png" 2>/dev/null
    answer_box "$box" Return
  fi
  runs_normally "$what"
  check "$what: no library was called" test ! -e "$WERSJOMAT_RECORD"
  check "$what: the loader's reason is on standard error" \
    grep -qF "$program_dir/libwersjomat.so: ${reason[$what]}" "$work/stderr"
done

# 4. With the update check off no library is loaded and no box is shown.
place updater_ends
printf '[Ustawienia]\r\nWersja=0\r\n' >"$settings/timer.ini"
"$program_dir/odliczak" & APP_PID=$!
runs_normally "update check off"
check "update check off: the library was not called" test ! -e "$WERSJOMAT_RECORD"

# 5. The program's own library. PackageKit is looked for on the test's private bus, in the place of the
# system bus; the desktop's handler of appstream: links is a fake that writes the link it was given.
export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
# The machine's own applications and choices stay out of it.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/system-data" XDG_CONFIG_DIRS="$work/system-config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION BROWSER DEFAULT_BROWSER
opened="$work/opened"
mkdir -p "$HOME" "$XDG_DATA_HOME/applications"
cat >"$work/software-centre" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$opened"
EOF
chmod +x "$work/software-centre"
cat >"$XDG_DATA_HOME/applications/software-centre.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Software centre
Exec=$work/software-centre %u
MimeType=x-scheme-handler/appstream;
NoDisplay=true
EOF
printf '[Default Applications]\nx-scheme-handler/appstream=software-centre.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
place none
cp "$own_library" "$program_dir/libwersjomat.so"
rm -f "$settings/timer.ini"

# With no update to offer nothing is shown: no PackageKit at all, no update of the program, or no answer. A
# question still on its way when the program is closed is cancelled.
for packages in none no-update never-finishes; do
  [[ $packages == none ]] || start_packagekit "$packages"
  "$program_dir/odliczak" & APP_PID=$!
  [[ $packages == never-finishes ]] && wait_for_call GetUpdates
  runs_normally "$packages"
  [[ $packages == never-finishes ]] && check "never-finishes: the close cancels the question" wait_for_call Cancel
  stop_packagekit
done
check "nothing has asked for the software centre" test ! -e "$opened"

# A system bus whose daemon stopped answering before the start: the window comes, the check gives up without a
# word, and the close waits for that bus a moment only.
{ read -r frozen_address && read -r FROZEN_BUS_PID; } < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
kill -STOP "$FROZEN_BUS_PID"
DBUS_SYSTEM_BUS_ADDRESS=$frozen_address "$program_dir/odliczak" & APP_PID=$!
id=$(wait_window Timer)
check "a frozen system bus: the main window appears" test -n "$id"
check "a frozen system bus: no box" no_box
if [[ -n $id ]]; then
  sleep 1
  started=$(date +%s.%N)
  click_in "$id" 484 10
  wait_exit "$APP_PID"
  took=$(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }')
  check "a frozen system bus: closing ends it with 0 (got $EXIT_CODE) within 4 s (took $took s)" \
    awk -v t="$took" -v c="$EXIT_CODE" 'BEGIN { exit !(c == "0" && t < 4) }'
else
  kill -KILL "$APP_PID" && wait "$APP_PID" # held up, it would show its window later, among the next cases
fi
APP_PID=
stop_frozen_bus

# An update: the main window comes first, and the question while the program runs. "Nie" (Escape) lets the
# program go on.
start_packagekit update
"$program_dir/odliczak" & APP_PID=$!
check "an update: the main window appears" test -n "$(wait_window Timer)"
box=$(wait_window Aktualizacja)
# When it does not, what PackageKit was asked tells whether the library gave up or found nothing.
check "an update: the question appears" test -n "$box" || packagekit_calls
if [[ -n $box ]]; then
  import -window "$box" "$shots/update-question.png" 2>/dev/null
  answer_box "$box" Escape
fi
check "the update declined: the question goes" gone no_box
runs_normally "the update declined"
check "the update declined: nothing was opened" test ! -e "$opened"

# The program is closed while the question waits: it ends as always, and the question goes with it.
"$program_dir/odliczak" & APP_PID=$!
id=$(wait_window Timer)
box=$(wait_window Aktualizacja)
check "closed while asked: the question appears" test -n "$box"
[[ -n $id ]] && click_in "$id" 484 10
wait_exit "$APP_PID"
check "closed while asked: the program ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
APP_PID=
check "closed while asked: nothing was opened" test ! -e "$opened"
stop_packagekit

# A PackageKit that the bus first has to start: the program starts without waiting for it and can be used
# (minimised here); the answer comes later than the three seconds the start-up once waited. "Tak" (Enter, the
# default) opens the software centre on the program and closes the program through its own close: the
# notification choices are saved, and it ends with 0.
start_packagekit --held update
printf '[Powiadomienie]\r\nDzwiek=1\r\n' >"$settings/timer.ini"
"$program_dir/odliczak" & APP_PID=$!
id=$(wait_window Timer)
check "a PackageKit that starts: the main window appears before its answer" test -n "$id"
check "a PackageKit that starts: no question before its answer" no_box
[[ -n $id ]] && click_in "$id" 462 10 # the hide image
check "a PackageKit that starts: the program minimises meanwhile" gone no_main_window
sleep 3.5
dbus-send --system --print-reply=literal --dest=org.freedesktop.PackageKit /org/freedesktop/PackageKit \
  org.freedesktop.PackageKit.Release >/dev/null
box=$(wait_window Aktualizacja)
check "a PackageKit that starts: the question appears after its answer" test -n "$box" || packagekit_calls
[[ -n $box ]] && answer_box "$box" Return
wait_exit "$APP_PID"
check "the update chosen: the program ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
APP_PID=
for _ in $(seq 100); do [[ -s $opened ]] && break; sleep 0.1; done
check "the update chosen: the software centre was asked to show appstream://$app_id" \
  test "$(cat "$opened" 2>/dev/null)" = "appstream://$app_id"
check "the update chosen: the notification choices were saved at closing" grep -q 'Dzwiek systemowy=' "$settings/timer.ini"
stop_packagekit
rm -f "$settings/timer.ini" "$opened"

# No application takes appstream: links: no question, but the news of the new version with the package to
# update; "OK" lets the program go on, and nothing is opened.
rm "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/software-centre.desktop"
start_packagekit update
"$program_dir/odliczak" & APP_PID=$!
check "no software centre: the main window appears" test -n "$(wait_window Timer)"
box=$(wait_window Aktualizacja)
check "no software centre: the news of the update appears" test -n "$box"
if [[ -n $box ]]; then
  import -window "$box" "$shots/update-news.png" 2>/dev/null
  answer_box "$box" Return
fi
check "no software centre: the news goes" gone no_box
runs_normally "no software centre"
check "no software centre: nothing was opened" test ! -e "$opened"
stop_packagekit

finish_checks
