#!/usr/bin/env bash
# Runs the real program on a private X server and uses it as a person would.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
shots=${SCREENSHOT_DIR:-$PWD/screenshots}
mkdir -p "$shots"
source "$here/xsession.sh"
start_x

passes=0 failures=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "PASS: $1"; passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

config=$(mktemp -d)
export XDG_CONFIG_HOME=$config

# 1. Start: the window appears with the taskbar text "Timer"; closing with the title-bar image ends it with 0.
"$binary" & APP_PID=$!
id=$(wait_window Timer)
check "the main window appears titled Timer" test -n "$id"
if [[ -n $id ]]; then
  check "its _NET_WM_NAME is Timer" bash -c "xprop -id $id _NET_WM_NAME | grep -q '= \"Timer\"'"
  geometry=$(xdotool getwindowgeometry "$id")
  check "it is 496 x 363" grep -q 'Geometry: 496x363' <<<"$geometry"
  check "the settings folder was made" test -d "$config/Odliczak"
  sleep 1.2
  import -window "$id" "$shots/main-countdown.png" 2>/dev/null
  click_in "$id" 484 10 # the close image at the right end of the title bar
  wait_exit "$APP_PID"
  check "closing with the title-bar image ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
fi
APP_PID=

# 2. Closing through the window manager takes the same close path.
"$binary" & APP_PID=$!
id=$(wait_window Timer)
if [[ -n $id ]]; then
  xdotool windowactivate --sync "$id" 2>/dev/null; xdotool key --window "$id" alt+F4
  wait_exit "$APP_PID"
  check "closing through the window manager ends with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
else
  check "the main window appears a second time" false
fi
APP_PID=

# 3. Without a display the program says so in one line and ends with 0.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>&1); code=$?
check "without a display it explains itself in one line (exit $code)" \
  bash -c "[[ $code == 0 && \$(wc -l <<<'$out') == 1 && '$out' == *Xvfb* ]]"

rm -rf "$config"
echo "$passes passed, $failures failed"
((failures == 0))
