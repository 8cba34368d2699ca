#!/usr/bin/env bash
# Runs the real program on a private X server and uses it as a person would.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
shots=${SCREENSHOT_DIR:-$PWD/screenshots}
mkdir -p "$shots"
source "$here/xsession.sh"
start_x

source "$here/../checks.sh"

config=$(mktemp -d)
export XDG_CONFIG_HOME=$config

# 1. Start: the update check is on by default, and the build's own updater library stands beside the
# program; with no PackageKit to ask it shows nothing (a box would keep the window away), and the window
# appears at once with the taskbar text "Timer"; closing with the title-bar image ends it with 0.
"$binary" & APP_PID=$!
id=$(wait_window Timer)
check "the main window appears titled Timer" test -n "$id"
if [[ -n $id ]]; then
  check "its _NET_WM_NAME is Timer" bash -c "xprop -id $id _NET_WM_NAME | grep -q '= \"Timer\"'"
  geometry=$(xdotool getwindowgeometry "$id")
  check "it is 496 x 363" grep -q 'Geometry: 496x363' <<<"$geometry"
  check "it is centred on the 1024 x 768 screen" grep -q 'Position: 264,202' <<<"$geometry"
  check "the settings folder was made" test -d "$config/Odliczak"
  sleep 1.2
  import -window "$id" "$shots/main-countdown.png" 2>/dev/null
  click_in "$id" 130 36 # the second tab
  sleep 0.5
  import -window "$id" "$shots/main-notification.png" 2>/dev/null

  # The about window opens from the title bar, centred over the main window, and a click closes it.
  click_in "$id" 440 10
  about=$(wait_window "o programie")
  check "the about image opens the about window" test -n "$about"
  if [[ -n $about ]]; then
    sleep 0.5
    import -window "$about" "$shots/about.png" 2>/dev/null
    read -r mx my < <(xdotool getwindowgeometry "$id" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
    read -r ax ay < <(xdotool getwindowgeometry "$about" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
    check "the about window is centred over the main window" \
      test "$ax,$ay" = "$((mx + (496 - 314) / 2)),$((my + (363 - 224) / 2))"
    click_in "$about" 30 30
    sleep 0.5
    check "a click on the about window closes it" test -z "$(xdotool search --onlyvisible --name '^o programie$')"
  fi

  # The settings image opens the program settings dialog, its client area centred over the main window;
  # its close box changes nothing.
  click_in "$id" 416 10
  settings=$(wait_window "Ustawienia programu")
  check "the settings image opens the program settings dialog" test -n "$settings"
  if [[ -n $settings ]]; then
    sleep 0.5
    import -window "$settings" "$shots/program-settings.png" 2>/dev/null
    read -r mx my < <(xdotool getwindowgeometry "$id" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
    geometry=$(xdotool getwindowgeometry "$settings")
    check "the dialog is 393 x 161" grep -q 'Geometry: 393x161' <<<"$geometry"
    read -r dx dy < <(awk '/Position/ {split($2, p, ","); print p[1], p[2]}' <<<"$geometry")
    # The client area is placed centred; the window manager may add its frame's left and top to that.
    read -r left top < <(xprop -id "$settings" _NET_FRAME_EXTENTS | awk -F'= ' '{split($2, e, ", "); print e[1], e[3]}')
    cx=$((mx + (496 - 393) / 2)) cy=$((my + (363 - 161) / 2))
    check "the dialog is centred over the main window (at $dx,$dy for $cx,$cy, frame $left,$top)" \
      test "$dx" -ge "$cx" -a "$dx" -le "$((cx + ${left:-0}))" -a "$dy" -ge "$cy" -a "$dy" -le "$((cy + ${top:-0}))"
    xdotool windowactivate --sync "$settings" 2>/dev/null; xdotool key alt+F4
    sleep 0.5
    check "its close box closes it" test -z "$(xdotool search --onlyvisible --name '^Ustawienia programu$')"
    check "and writes nothing" test ! -e "$config/Odliczak/timer.ini"
  fi

  # Dragging by the title bar with the left button moves the window by the pointer's offset.
  read -r x0 y0 < <(xdotool getwindowgeometry "$id" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
  xdotool mousemove --window "$id" 100 10 mousedown 1 mousemove_relative --sync 30 20 \
    mousemove_relative --sync 30 20 mouseup 1
  sleep 0.3
  read -r x1 y1 < <(xdotool getwindowgeometry "$id" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
  check "dragging the title bar moves the window by (60, 40) (moved by $((x1 - x0)), $((y1 - y0)))" \
    test "$((x1 - x0)),$((y1 - y0))" = "60,40"

  click_in "$id" 484 10 # the close image at the right end of the title bar
  wait_exit "$APP_PID"
  check "closing with the title-bar image ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
fi
APP_PID=

# 2. Closing through the window manager takes the same close path. (The update check is off from now on.)
printf '[Ustawienia]\r\nWersja=0\r\n' >"$config/Odliczak/timer.ini"
"$binary" & APP_PID=$!
id=$(wait_window Timer)
if [[ -n $id ]]; then
  xdotool windowactivate --sync "$id" 2>/dev/null; xdotool key alt+F4
  wait_exit "$APP_PID"
  check "closing through the window manager ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
else
  check "the main window appears a second time" false
fi
APP_PID=

# 3. A two-second countdown that closes the program at its end: the title announces the end, then the
# program ends with 0 and has saved the notification choices, which are remembered.
printf '[Ustawienia]\r\nWersja=0\r\n[Powiadomienie]\r\nTekst=0\r\n' >"$config/Odliczak/timer.ini"
"$binary" & APP_PID=$!
id=$(wait_window Timer)
if [[ -n $id ]]; then
  click_in "$id" 334 111 && xdotool key Up Up # two seconds in the seconds edit
  click_in "$id" 130 36                       # the second tab
  click_in "$id" 232 294                      # "Wyłącz program odliczak"
  click_in "$id" 247 331                      # start
  ended=
  for _ in $(seq 100); do
    xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Koniec Odliczania"' && { ended=1; break; }
    sleep 0.1
  done
  check "the end of the countdown shows in the title" test -n "$ended"
  wait_exit "$APP_PID"
  check "the program then ends by itself with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
  check "and has saved its choices" grep -q 'Wylacz program=1' "$config/Odliczak/timer.ini"
else
  check "the main window appears a third time" false
fi
APP_PID=

# 4. Without a display the program says so in one line and ends with 0.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>&1); code=$?
check "without a display it explains itself in one line (exit $code)" \
  bash -c "[[ $code == 0 && \$(wc -l <<<'$out') == 1 && '$out' == *Xvfb* ]]"

# 5. Driven from the command line. Started with a countdown of three seconds and the text message, the
# program shows the message at zero. A second copy started with a time reaches the first through the session
# bus and ends with 0, without a window of its own; --status and --stop ask the first copy.
printf '[Ustawienia]\r\nWersja=0\r\n' >"$config/Odliczak/timer.ini"
printf '[Tekst]\r\nTekst=Koniec\r\n' >"$config/Odliczak/tekst.ini"
"$binary" --in 3s --text & APP_PID=$!
message=$(wait_window Tekst)
check "a countdown of three seconds given on the command line shows the text message at zero" test -n "$message"
id=$(xdotool search --onlyvisible --name '^(Koniec Odliczania|Odliczak)$' 2>/dev/null | head -n 1)
# ask OPTION...: runs a copy with the options and sets OUT (what it printed on standard output) and CODE
ask() { OUT=$("$binary" "$@"); CODE=$?; }
for _ in $(seq 50); do
  ask --status
  [[ $CODE == 0 ]] && break
  sleep 0.1
done
check "--status of the running copy after its end: idle (got $CODE: $OUT)" test "$CODE/$OUT" = "0/idle"
windows=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l)
ask --in 1h
check "a second copy with a time hands it over and ends with 0 (got $CODE: $OUT)" test "$CODE/$OUT" = "0/"
check "and opens no window" test "$(xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l)" = "$windows"
title=
for _ in $(seq 30); do
  title=$(xprop -id "${id:-0}" _NET_WM_NAME 2>/dev/null | sed -n 's/.* = "\(.*\)"$/\1/p')
  [[ $title == '0 h : 59 m : '* || $title == '1 h : 0 m : 0 s' ]] && break
  sleep 0.1
done
check "the first copy counts the hour down (its title: '$title')" \
  bash -c "[[ '$title' == '0 h : 59 m : '* || '$title' == '1 h : 0 m : 0 s' ]]"
ask --status
check "--status prints what is left and the text armed before (got $CODE: $OUT)" \
  bash -c "[[ $CODE == 0 && ( '$OUT' == '0:59:'[0-9][0-9]' --text' || '$OUT' == '1:00:00 --text' ) ]]"
ask --stop
check "--stop ends with 0 (got $CODE: $OUT)" test "$CODE/$OUT" = "0/"
ask --status
check "then the copy is idle (got $CODE: $OUT)" test "$CODE/$OUT" = "0/idle"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=
ask --status
check "with no copy running --status ends with 1 (got $CODE)" test "$CODE" = 1

rm -rf "$config"
finish_checks
