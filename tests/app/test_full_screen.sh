#!/usr/bin/env bash
# The end of a countdown on an Xfce desktop: its window manager (xfwm4) and a panel along the top edge that
# keeps its strip of the screen. The picture (remembered from an earlier run) and the text message cover
# the whole screen, the panel's strip too, in the window manager's full-screen state. Run under
# dbus-run-session: the panel asks Xfce's settings service on the session bus.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
source "$here/xsession.sh"
start_x xfce
source "$here/../checks.sh"

config=$(mktemp -d)
files=$(mktemp -d)
trap 'stop_x; rm -rf "$config" "$files"' EXIT
export XDG_CONFIG_HOME=$config
mkdir -p "$config/Odliczak"
# A green picture and a message on red (0x00BBGGRR); the panel is neither.
convert -size 64x48 xc:'#00ff00' "BMP3:$files/koniec.bmp"
printf '[Ustawienia]\r\nWersja=0\r\n[Powiadomienie]\r\nZdjecie=1\r\nPlik zdjecia=%s\r\nTekst=1\r\n' "$files/koniec.bmp" \
  >"$config/Odliczak/timer.ini"
printf '[Tekst]\r\nTekst=Koniec\r\nTlo=255\r\n' >"$config/Odliczak/tekst.ini"

# The colour of a pixel of the screen, as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | tail -n 1
}
# The window covers the screen in the full-screen state, and its colour shows in the panel's strip.
check_covers() {
  local window=$1 name=$2 color=$3 seen
  check "the $name covers the screen" bash -c "xdotool getwindowgeometry $window | grep -qz 'Position: 0,0.*Geometry: 1024x768'"
  check "the $name is in the full-screen state" bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN"
  seen=$(pixel 700 $((PANEL_HEIGHT / 2)))
  check "the $name shows in the panel's strip ($seen there)" test "$seen" = "$color"
}

"$binary" & APP_PID=$!
id=$(wait_window Timer)
check "the main window appears" test -n "$id" || { finish_checks; exit; }
click_in "$id" 334 111 && xdotool key Up # one second in the seconds edit
click_in "$id" 247 331                   # start

picture=$(wait_window "zdjęcie")
check "the picture appears at the end" test -n "$picture"
if [[ -n $picture ]]; then
  sleep 0.5
  check_covers "$picture" picture 0,0,0 # black around the picture
  click_in "$picture" 100 100
fi
message=$(wait_window Tekst)
check "the text message appears" test -n "$message"
if [[ -n $message ]]; then
  sleep 0.5
  check_covers "$message" "text message" 255,0,0
  click_in "$message" 100 100
fi

click_in "$id" 484 10
wait_exit "$APP_PID"
check "the program ends (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
APP_PID=
finish_checks
