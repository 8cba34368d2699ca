#!/usr/bin/env bash
# Acceptance of the finished program as a person installs and uses it: `cmake --install` puts it into a
# folder of its own, and that installed copy is driven on a private X server with a window manager, by
# clicks and keys, read by window titles, files and screenshots. One function per scenario; the table at
# the end runs them in turn, and a failing one does not stop the others.
#
#   acceptance.sh BUILD_FOLDER        (FAKE_LOGIND: the fake login manager built with the tests)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: acceptance.sh BUILD_FOLDER}" && pwd)
fake_logind=${FAKE_LOGIND:?path of the fake login manager (fake_logind)}
shots=${SCREENSHOT_DIR:-$build/screenshots/acceptance}
source "$here/../app/xsession.sh"

# Texts typed into the time picker and dates shown by the program follow the locale: one that every
# machine has.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

mkdir -p "$shots"
rm -f "$shots"/*.png

# ---------------------------------------------------------------------------------------------------
# Processes the script starts, each ended by its id.

TRAY_PID='' BUS_PID='' LOGIND_PID=
# The system bus outside the power scenarios (CTest names one where nobody listens).
outer_system_bus=${DBUS_SYSTEM_BUS_ADDRESS-}
cleanup() {
  local pid
  for pid in ${APP_PID:-} $TRAY_PID $LOGIND_PID $BUS_PID; do kill "$pid" 2>/dev/null; done
  APP_PID=
  stop_x
  rm -rf "$work"
}

# ---------------------------------------------------------------------------------------------------
# Checks and what a failing one shows.

source "$here/../checks.sh"
scenario='' shot_count=0

on_failed_check() {
  local w shot
  shot_count=$((shot_count + 1))
  shot="$shots/failed-$scenario-$shot_count.png"
  import -window root "$shot" 2>/dev/null
  echo "      main window title: '$(title_of "${WIN:-}")'"
  echo "      visible windows:"
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "        $w '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
  echo "      screen: $shot"
  [[ -s $work/$scenario.log ]] && sed 's/^/      program: /' "$work/$scenario.log" | tail -n 5
}

# ---------------------------------------------------------------------------------------------------
# Waiting, always bounded.

# until_within SECONDS COMMAND...: true as soon as COMMAND succeeds, false when it has not in time.
until_within() {
  local tries=$(($1 * 10))
  for _ in $(seq "$tries"); do
    "${@:2}" && return 0
    sleep 0.1
  done
  return 1
}

# stays_for SECONDS COMMAND...: COMMAND holds all that time.
stays_for() {
  local tries=$(($1 * 10))
  for _ in $(seq "$tries"); do
    "${@:2}" || return 1
    sleep 0.1
  done
}

title_of() { [[ -n $1 ]] && xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
title_is() { [[ $(title_of "$1") == "$2" ]]; }
title_matches() { [[ $(title_of "$1") =~ $2 ]]; }

# A visible window with this exact title; prints its id.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
# window_within SECONDS TITLE: prints the id of the visible window titled TITLE once there.
window_within() {
  local id
  for _ in $(seq $(($1 * 10))); do
    id=$(visible_window "$2")
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
no_window() { [[ -z $(visible_window "$1") ]]; }

# The X window state of a window: Normal, Iconic, or Withdrawn (also when the window manager set none).
wm_state() {
  local state
  state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p')
  echo "${state:-Withdrawn}"
}
wm_state_is() { [[ $(wm_state "$1") == "$2" ]]; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped "$1"; }

# The keyboard focus is in window $1 (or a window inside it).
focus_in() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null)
  [[ $focus == "$1" ]] || xwininfo -children -id "$1" 2>/dev/null | grep -q "^ *$(printf '0x%x' "$focus") "
}

# ---------------------------------------------------------------------------------------------------
# The installed program.

# new_user [update-check-off|first-start]: a home and a settings folder of this scenario's own. By default
# timer.ini turns the update check off, as the program settings dialog writes it (the settings scenario
# starts with the check on, as a person's first start does).
new_user() {
  export HOME="$work/$scenario/home" XDG_CONFIG_HOME="$work/$scenario/config"
  settings="$XDG_CONFIG_HOME/Odliczak"
  mkdir -p "$HOME" "$settings"
  [[ ${1:-update-check-off} == update-check-off ]] && printf '[Ustawienia]\r\nWersja=0\r\n' >"$settings/timer.ini"
}

# start_program [VARIABLE=VALUE...]: starts the installed program; WIN is its main window, titled "Timer",
# or empty when none came up.
start_program() {
  env "$@" "$program" >>"$work/$scenario.log" 2>&1 &
  APP_PID=$!
  WIN=$(main_window_within 20)
  check "the main window comes up titled Timer" test -n "$WIN"
}
# Prints the main window's id once it is there; gives up early when the program has ended.
main_window_within() {
  local id
  for _ in $(seq $(($1 * 10))); do
    id=$(visible_window Timer)
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$APP_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Sets EXIT_CODE when the program ends within SECONDS.
ended_within() {
  local pid=$APP_PID
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_CODE=$?
      APP_PID=
      return 0
    fi
    sleep 0.1
  done
  EXIT_CODE="still running"
  return 1
}

# What a scenario started ends with it, also when it stopped half-way.
finish_scenario() {
  close_program
  WIN=
  [[ -n $TRAY_PID ]] && { kill "$TRAY_PID" 2>/dev/null; wait "$TRAY_PID" 2>/dev/null; }
  TRAY_PID=
  stop_system_bus
}

# Closes the program with its title bar's close image, as a person would; kills it when that does not
# end it (a failed scenario may have left a box open).
close_program() {
  [[ -z ${APP_PID:-} ]] && return 0
  if kill -0 "$APP_PID" 2>/dev/null && [[ -n ${WIN:-} ]] && mapped "$WIN"; then
    click_in "$WIN" 484 10
    ended_within 10 && return 0
  fi
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=
}

# Places on the main window (relative to its top-left corner), measured from the layout (MainWindow.ui):
# the pages start at (2, 45) below the tabs.
declare -A place=(
  [countdown_tab]="40 36" [notification_tab]="130 36"
  [settings_image]="416 10" [about_image]="440 10" [hide_image]="462 10"
  # the countdown page
  [seconds_edit]="334 111" [minutes_up]="274 101" [minutes_down]="274 120" [time_picker_hours]="284 224"
  [reset_button]="246 301" [start_button]="247 331"
  # the notification page
  [power_check]="26 85" [shutdown_radio]="60 110" [forced_shutdown_radio]="60 126" [log_off_radio]="60 142"
  [restart_radio]="60 158" [picture_check]="26 180" [choose_picture]="63 232" [text_check]="26 261"
  [text_settings_button]="103 289" [sound_check]="234 85" [alert_combo]="313 111" [choose_sound]="279 177"
  [program_check]="234 221" [choose_program]="439 249" [quit_at_end_check]="232 294"
)

click_at() { # click_at WINDOW NAME-OF-A-PLACE
  local x y
  read -r x y <<<"${place[$2]}"
  click_in "$1" "$x" "$y"
}

# A duration of that many seconds, stepped with the Up key in the seconds edit.
set_seconds() {
  click_at "$WIN" countdown_tab
  click_at "$WIN" seconds_edit
  for _ in $(seq "$1"); do xdotool key Up; done
}

# Starts a countdown set before and waits for its end: the title announces it, then goes back to "Odliczak".
count_down_to_the_end() {
  click_at "$WIN" start_button
  check "the countdown runs: the title counts" until_within 3 title_matches "$WIN" '^0 h : 0 m : [0-9]+ s$'
  check "its end shows in the title" until_within 10 title_is "$WIN" "Koniec Odliczania"
}
back_to_idle() { check "then the title is Odliczak again" until_within 10 title_is "$WIN" Odliczak; }

# choose_file WINDOW PLACE PATH: the button opens the file dialog, the path is typed into its file name, Enter.
choose_file() {
  local dialog
  click_at "$1" "$2"
  dialog=$(until_within 10 new_dialog && echo "$DIALOG")
  check "a file dialog opens" test -n "$dialog"
  [[ -n $dialog ]] || return 1
  until_within 5 focus_in "$dialog"
  xdotool type --delay 20 "$3"
  xdotool key Return
  check "the file dialog closes on Enter" until_within 5 no_dialog "$dialog"
}
# A visible dialog window of the program; DIALOG is its id.
new_dialog() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' && { DIALOG=$w; return 0; }
  done
  return 1
}
no_dialog() { ! mapped "$1"; }

# Screenshots: a window, and a part of it (x y width height) cut from a screenshot.
shot() { import -window "$1" "$2" 2>/dev/null; }
same_part() { # same_part A B X Y W H: the same pixels in that rectangle of both pictures
  local differ
  differ=$(compare -metric AE -extract "$5x$6+$3+$4" "$1" "$2" null: 2>&1)
  [[ $differ == 0 ]]
}
pixel() { identify -format "%[pixel:p{$2,$3}]" "$1" 2>/dev/null; }
# Moves the pointer off the program's windows, so that no control shows itself hovered.
pointer_away() { xdotool mousemove 1023 767; sleep 0.3; }

# ---------------------------------------------------------------------------------------------------
# Scenarios.

# 1. A duration set with the spins: the Up key in the seconds edit, clicks on the minutes arrows; start,
# the title counts; stop, "Odliczak"; go on; reset: the edits show 0 again and start does nothing.
scenario_duration() {
  new_user
  start_program || return
  click_at "$WIN" reset_button # nothing set yet: the look of a cleared page, to compare with below
  sleep 0.5
  shot "$WIN" "$work/cleared.png"
  shot "$WIN" "$shots/main-countdown.png"

  set_seconds 3
  click_at "$WIN" minutes_up
  click_at "$WIN" minutes_up
  click_at "$WIN" minutes_down
  click_at "$WIN" start_button
  check "the first tick shows 0 h : 1 m : 3 s" until_within 3 title_is "$WIN" "0 h : 1 m : 3 s"
  check "the next one 0 h : 1 m : 2 s" until_within 3 title_is "$WIN" "0 h : 1 m : 2 s"

  click_at "$WIN" start_button
  check "stop: the title is Odliczak" until_within 2 title_is "$WIN" Odliczak
  check "and stays so" stays_for 2 title_is "$WIN" Odliczak

  click_at "$WIN" start_button
  check "go on: the count goes on from where it stopped" \
    until_within 3 title_matches "$WIN" '^0 h : 1 m : [0-2] s$'

  click_at "$WIN" reset_button
  check "reset stops: the title is Odliczak" until_within 2 title_is "$WIN" Odliczak
  sleep 0.5
  shot "$WIN" "$work/reset.png"
  check "reset: the three edits show 0 again" same_part "$work/cleared.png" "$work/reset.png" 100 60 300 90
  check "reset: the start button is disabled again" same_part "$work/cleared.png" "$work/reset.png" 0 319 496 25
  click_at "$WIN" start_button
  check "a click on the disabled start button starts nothing" stays_for 2 title_is "$WIN" Odliczak
  close_program
}

# 2. A target typed into the time picker a few seconds ahead: start counts down from what it derives.
scenario_target() {
  new_user
  # A target after midnight would need tomorrow in the date picker: wait for the new day instead.
  local to_midnight
  to_midnight=$(($(date -d 'tomorrow 00:00' +%s) - $(date +%s)))
  ((to_midnight < 20)) && sleep $((to_midnight + 1))
  start_program || return
  # A window that has only just come up may still be taking the focus; a double click then can reach it
  # as two single clicks, which select nothing.
  until_within 5 focus_in "$WIN"
  sleep 0.5
  local target x y
  target=$(($(date +%s) + 6))
  # A double click selects the hours; each section, once typed in full, hands over to the next.
  read -r x y <<<"${place[time_picker_hours]}"
  xdotool mousemove --window "$WIN" "$x" "$y" click --repeat 2 --delay 80 1
  xdotool type --delay 50 "$(date -d "@$target" +%H%M%S)"
  click_at "$WIN" start_button
  check "the countdown derived from the target starts at most 6 s from its end" \
    until_within 3 title_matches "$WIN" '^0 h : 0 m : [1-6] s$'
  check "and reaches its end" until_within 12 title_is "$WIN" "Koniec Odliczania"
  check "not before the target time" test "$(date +%s)" -ge $((target - 1))
  back_to_idle
  close_program
}

# 3a. With a notification area (trayer): the title bar's hide image withdraws the window, a click on the
# tray icon brings it back; the tray menu hides too, and its "Zamknij" ends the program.
scenario_hide_to_tray() {
  new_user
  trayer --edge bottom --align left --widthtype request --height 32 --SetDockType true \
    >>"$work/$scenario.tray.log" 2>&1 &
  TRAY_PID=$!
  local tray
  tray=$(until_within 10 tray_window && echo "$TRAY")
  check "the notification area comes up" test -n "$tray"
  [[ -n $tray ]] || return
  TRAY=$tray
  start_program || return
  check "the program's icon appears in the notification area" until_within 10 tray_holds_icon
  click_at "$WIN" hide_image
  check "the hide image withdraws the window (no window, no taskbar entry)" \
    until_within 5 wm_state_is "$WIN" Withdrawn
  check "the window is off the screen" unmapped "$WIN"
  click_tray_icon 1
  check "a click on the tray icon brings it back" until_within 5 wm_state_is "$WIN" Normal
  check "on the screen" until_within 5 mapped "$WIN" || return

  tray_menu_item Ukryj
  check "the tray menu's Ukryj hides it" until_within 5 wm_state_is "$WIN" Withdrawn
  click_tray_icon 1
  check "and the tray icon brings it back again" until_within 5 mapped "$WIN" || return

  # Hidden while it counts, the end brings it back; during the end's flashing the hide image answers at its
  # first click.
  set_seconds 3
  click_at "$WIN" start_button
  click_at "$WIN" hide_image
  check "hidden while it counts" until_within 5 wm_state_is "$WIN" Withdrawn
  check "the end brings it back" until_within 10 title_is "$WIN" "Koniec Odliczania"
  check "on the screen" until_within 5 mapped "$WIN" || return
  click_at "$WIN" hide_image
  check "the hide image hides it at once, during the flashing" until_within 2 wm_state_is "$WIN" Withdrawn
  click_tray_icon 1
  check "the tray icon brings it back" until_within 5 mapped "$WIN" || return
  check "and the end has gone on to the idle title" until_within 10 title_is "$WIN" Odliczak

  tray_menu_item Zamknij
  ended_within 10
  check "the tray menu's Zamknij ends the program with 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
}
tray_window() { TRAY=$(xdotool search --onlyvisible --class '^trayer$' 2>/dev/null | head -n 1); [[ -n $TRAY ]]; }
# The tray holds a window of the program (the icon is embedded into it).
tray_holds_icon() { [[ -n $(tray_icon) ]]; }
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    [[ $w == "$WIN" ]] && continue
    if xwininfo -tree -id "$TRAY" 2>/dev/null | grep -q "$(printf '0x%x' "$w")"; then echo "$w"; return; fi
  done
}
click_tray_icon() { # click_tray_icon BUTTON
  local icon
  icon=$(tray_icon)
  [[ -n $icon ]] || return 1
  xdotool mousemove --window "$icon" 8 8 && sleep 0.2 && xdotool click "$1"
}
# Opens the tray menu with a right click and picks the item by its text with the keyboard.
tray_menu_item() {
  click_tray_icon 3
  sleep 0.5
  case $1 in
    Ukryj) xdotool key Down Return ;;
    Zamknij) xdotool key Up Return ;;
  esac
}

# 3b. Without a notification area the hide image minimises: the window stays in the taskbar (iconified),
# and the window manager restores it. A notification area that comes later (trayer) gets the icon, and from
# then on the hide image withdraws the window.
scenario_hide_without_tray() {
  new_user
  start_program || return
  click_at "$WIN" hide_image
  check "the hide image iconifies the window (it keeps its taskbar entry)" until_within 5 wm_state_is "$WIN" Iconic
  xdotool windowactivate "$WIN" 2>/dev/null
  check "the window manager restores it" until_within 5 wm_state_is "$WIN" Normal
  check "on the screen" until_within 5 mapped "$WIN"
  click_at "$WIN" hide_image
  check "the hide image iconifies it once more" until_within 5 wm_state_is "$WIN" Iconic
  xdotool windowactivate "$WIN" 2>/dev/null
  check "and it comes back once more" until_within 5 mapped "$WIN" || return

  trayer --edge bottom --align left --widthtype request --height 32 --SetDockType true \
    >>"$work/$scenario.tray.log" 2>&1 &
  TRAY_PID=$!
  check "a notification area comes up later" until_within 10 tray_window || return
  check "the program's icon appears in it" until_within 10 tray_holds_icon
  click_at "$WIN" hide_image
  check "from then on the hide image withdraws the window" until_within 5 wm_state_is "$WIN" Withdrawn
  click_tray_icon 1
  check "and the tray icon brings it back" until_within 5 mapped "$WIN"
  close_program
}

# 4a. A sound file at the end, played through SDL's disk device into a file: silent before, sound after.
scenario_end_sound() {
  new_user
  local wav="$work/$scenario/tone.wav" out="$work/$scenario/played.raw"
  make_wav "$wav"
  start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" || return
  click_at "$WIN" notification_tab
  click_at "$WIN" sound_check
  choose_file "$WIN" choose_sound "$wav" || return
  set_seconds 2
  check "before the end the device plays silence" silent "$out"
  count_down_to_the_end
  check "the end plays the sound file into the device" until_within 5 audible "$out"
  back_to_idle
  close_program
}
# make_wav FILE [CHANNELS]: one second of a 440 Hz tone, 16-bit at 22050 samples a second, mono by default.
make_wav() {
  perl -e '
    my $c = $ARGV[0]; my $n = 22050; my $data = "";
    $data .= pack("s<", int(12000 * sin(2 * 3.14159265 * 440 * $_ / 22050))) x $c for 0 .. $n - 1;
    print "RIFF", pack("V", 36 + length $data), "WAVEfmt ", pack("VvvVVvv", 16, 1, $c, 22050, 44100 * $c, 2 * $c, 16),
      "data", pack("V", length $data), $data;' "${2:-1}" >"$1"
}
# How many bytes of the file are not zero: silence is all zeros in every sample format SDL writes.
loud_bytes() { [[ -f $1 ]] && tr -d '\000' <"$1" | wc -c || echo 0; }
silent() { (($(loud_bytes "$1") == 0)); }
audible() { (($(loud_bytes "$1") > 20000)); }

# 4b. A picture at the end: the black full-screen window "zdjęcie" shows it; a click closes it.
scenario_end_picture() {
  new_user
  local picture="$work/$scenario/stripes.jpg"
  # Red over blue, 400 x 300, made now; JPEG goes through the program's own JPEG library.
  convert -size 400x150 xc:'#ff0000' -size 400x150 xc:'#0000ff' -append -quality 95 "$picture"
  start_program || return
  click_at "$WIN" notification_tab
  click_at "$WIN" picture_check
  choose_file "$WIN" choose_picture "$picture" || return
  set_seconds 2
  count_down_to_the_end
  local window
  window=$(window_within 5 "zdjęcie")
  check "the picture window appears" test -n "$window"
  if [[ -n $window ]]; then
    sleep 0.5
    shot "$window" "$shots/picture-window.png"
    check "it covers the screen" bash -c "xdotool getwindowgeometry $window | grep -q 'Geometry: 1024x768'"
    check "black around the picture" is_color "$shots/picture-window.png" 10 10 0 0 0
    check "the picture in its middle, red above" is_color "$shots/picture-window.png" 512 384-75 255 0 0
    check "and blue below" is_color "$shots/picture-window.png" 512 384+75 0 0 255
    click_in "$window" 100 100
    check "a click closes it" until_within 5 no_window "zdjęcie"
  fi
  back_to_idle
  close_program
}
# is_color PICTURE X Y R G B: the pixel is that colour, give or take what JPEG makes of it.
is_color() {
  local x=$(($2)) y=$(($3)) value r g b
  value=$(pixel "$1" "$x" "$y")
  [[ $value =~ ([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  r=${BASH_REMATCH[1]} g=${BASH_REMATCH[2]} b=${BASH_REMATCH[3]}
  ((r - $4 < 24 && $4 - r < 24 && g - $5 < 24 && $5 - g < 24 && b - $6 < 24 && $6 - b < 24))
}

# 4c. A text message at the end, from a tekst.ini written here: the window "Tekst" in its background
# colour; a click closes it.
scenario_end_text() {
  new_user
  # Background 0x00BBGGRR = green, white text, two lines.
  printf '[Czcionka]\r\nName=DejaVu Sans\r\nCharSet=238\r\nColor=16777215\r\nSize=36\r\nBold=1\r\n[Tekst]\r\nTekst="Koniec odliczania","Czas na przerwę"\r\nTlo=32768\r\n' \
    >"$settings/tekst.ini"
  start_program || return
  click_at "$WIN" notification_tab
  click_at "$WIN" text_check
  set_seconds 2
  count_down_to_the_end
  local window
  window=$(window_within 5 Tekst)
  check "the text window appears" test -n "$window"
  if [[ -n $window ]]; then
    sleep 0.5
    shot "$window" "$shots/text-window.png"
    check "it covers the screen" bash -c "xdotool getwindowgeometry $window | grep -q 'Geometry: 1024x768'"
    check "in the background colour of tekst.ini" is_color "$shots/text-window.png" 10 10 0 128 0
    check "with the text in white" has_white "$shots/text-window.png"
    click_in "$window" 100 100
    check "a click closes it" until_within 5 no_window Tekst
  fi
  back_to_idle
  close_program
}
# Some pixel is white: the brightest red and blue are full, which the green background has neither of.
has_white() { [[ $(identify -format '%[fx:maxima.r==1 && maxima.b==1]' "$1" 2>/dev/null) == 1 ]]; }

# 4d. A program at the end, chosen through the file dialog by typing its path: it runs.
scenario_end_program() {
  new_user
  local script="$work/$scenario/make marker.sh" marker="$work/$scenario/marker"
  printf '#!/bin/sh\necho started >"%s"\n' "$marker" >"$script"
  chmod +x "$script"
  start_program || return
  click_at "$WIN" notification_tab
  click_at "$WIN" program_check
  choose_file "$WIN" choose_program "$script" || return
  set_seconds 2
  check "nothing has run before the end" test ! -e "$marker"
  count_down_to_the_end
  check "the end starts the chosen program" until_within 5 test -s "$marker"
  back_to_idle
  close_program
}

# 4e. The power action at the end, through a fake login manager on a private system bus: after each
# countdown exactly one more request, of the kind chosen. With no portal on the session bus, each countdown
# holds the login manager's idle lock while it runs.
scenario_end_power() {
  new_user
  start_system_bus || return
  start_program || return
  click_at "$WIN" notification_tab
  click_at "$WIN" power_check
  local radios=(shutdown_radio forced_shutdown_radio log_off_radio restart_radio)
  local kinds=("PowerOff false /org/freedesktop/login1" "PowerOffWithFlags 16 /org/freedesktop/login1"
    "Terminate /org/freedesktop/login1/session/auto" "Reboot false /org/freedesktop/login1")
  local names=("shut down" "forced shut down" "log off" "restart")
  local expected=() i
  for i in 0 1 2 3; do
    click_at "$WIN" notification_tab
    click_at "$WIN" "${radios[i]}"
    set_seconds 2
    count_down_to_the_end
    check "${names[i]}: nothing is asked during the end's flashing" \
      test "$(power_requests)" = "$(printf '%s\n' "${expected[@]}")"
    check "${names[i]}: the countdown held an idle lock, given back at its end" \
      test "$(logind_calls | grep -c '^Inhibit idle Odliczak Odliczanie do .* block')" = $((i + 1)) \
      -a "$(logind_calls | grep -c '^Inhibit released$')" = $((i + 1))
    expected+=("${kinds[i]}")
    back_to_idle
    check "${names[i]}: exactly one more request, '${kinds[i]}'" \
      until_within 5 test "$(power_requests)" = "$(printf '%s\n' "${expected[@]}")"
  done
  close_program
}
start_system_bus() {
  local dir="$work/$scenario/bus"
  mkdir -p "$dir"
  cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>custom</type>
  <listen>unix:path=$dir/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile --print-address >"$dir/address" 2>>"$dir/bus.log" &
  BUS_PID=$!
  until_within 10 test -s "$dir/address"
  DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$dir/address")
  export DBUS_SYSTEM_BUS_ADDRESS
  "$fake_logind" >"$dir/logind.out" 2>>"$dir/bus.log" &
  LOGIND_PID=$!
  check "the fake login manager is on the private system bus" until_within 10 grep -q ready "$dir/logind.out"
}
stop_system_bus() {
  local pid
  for pid in $LOGIND_PID $BUS_PID; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  LOGIND_PID='' BUS_PID=
  export DBUS_SYSTEM_BUS_ADDRESS=$outer_system_bus
}
logind_calls() {
  dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
    org.freedesktop.login1.Manager.Calls 2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p'
}
power_requests() { logind_calls | grep -v '^Inhibit\|^Can'; }

# 4f. Closing at the end: "Wyłącz program odliczak" ends the program with 0 after the countdown.
scenario_end_close() {
  new_user
  start_program || return
  click_at "$WIN" notification_tab
  click_at "$WIN" quit_at_end_check
  set_seconds 2
  count_down_to_the_end
  ended_within 15
  check "the program then ends by itself with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
}

# 4g. An end whose actions fail on the way, started from the command line with a shut down, a program and the
# close: each failure is told on standard error, and the rest still comes without anyone clicking: the
# program runs, the computer is asked to shut down and the program ends. First a picture deleted and a sound
# file replaced by one of 256 channels before zero, with no text set (a new user's); then a JPEG whose header
# passes but whose decoding is refused, and a sound file deleted.
scenario_end_failures() {
  new_user
  start_system_bus || return
  local dir="$work/$scenario" round
  local script="$dir/marker.sh" marker="$dir/marker"
  printf '#!/bin/sh\necho started >>"%s"\n' "$marker" >"$script"
  chmod +x "$script"
  for round in 1 2; do
    make_wav "$dir/tone.wav"
    convert -size 40x30 xc:'#ff0000' "$dir/picture.jpg"
    ((round == 2)) && claim_jpeg_size 60000 60000 "$dir/picture.jpg"
    : >"$work/$scenario.log"
    "$program" --in 5s --picture "$dir/picture.jpg" --sound-file "$dir/tone.wav" --text --run "$script" \
      --power-off --quit-at-end >>"$work/$scenario.log" 2>&1 &
    APP_PID=$!
    check "round $round: the countdown runs" until_within 10 counting_window
    if ((round == 1)); then
      rm "$dir/picture.jpg"
      make_wav "$dir/tone.wav" 256
    else
      rm "$dir/tone.wav"
    fi
    ended_within 30
    check "round $round: the program ends by itself with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "round $round: the chosen program ran" test "$(grep -c started "$marker")" = "$round"
    check "round $round: the computer was asked to shut down" \
      test "$(power_requests | grep -c '^PowerOff false ')" = "$round"
    check "round $round: the picture's failure is told" grep -q 'Nie udało się wyświetlić zdjęcia' "$work/$scenario.log"
    check "round $round: the sound file's failure is told" \
      grep -q 'Nie udało się odtworzyć pliku dźwiękowego' "$work/$scenario.log"
    check "round $round: the missing text is told" grep -q 'Nie udało się wyświetlić tekstu: Nie ustawiono tekstu' \
      "$work/$scenario.log"
  done
}
counting_window() { [[ -n $(xdotool search --onlyvisible --name '^0 h : 0 m : [0-9]+ s$' 2>/dev/null) ]]; }
# claim_jpeg_size WIDTH HEIGHT FILE: the frame header of the JPEG claims that size; its data stays small.
claim_jpeg_size() {
  perl -0777 -i -pe 's/(\xff[\xc0-\xc2]..\x08)..../$1 . pack("nn", '"$2"', '"$1"')/se' "$3"
}

# 5. Settings kept across a restart, from a first start without settings: straight into the main window
# (the updater library installed beside the program finds no PackageKit, and shows nothing), the program
# settings dialog (update check off, remember the notifications, start at logon), notifications chosen on
# the page and a message in the text settings dialog; after closing and starting again the page and the
# dialog show the same.
scenario_settings_kept() {
  new_user first-start
  start_program || return
  check "a first start shows no box" no_window "Ostrzeżenie"

  click_at "$WIN" settings_image
  local dialog
  dialog=$(window_within 10 "Ustawienia programu")
  check "the settings image opens the program settings dialog" test -n "$dialog"
  [[ -n $dialog ]] || return
  sleep 0.3
  shot "$dialog" "$shots/program-settings.png"
  click_in "$dialog" 24 24 # start at logon
  click_in "$dialog" 24 56 # remember the notification settings
  click_in "$dialog" 24 88 # no update check
  click_in "$dialog" 331 132 # OK
  check "OK closes the dialog" until_within 5 no_window "Ustawienia programu"
  check "the update check is off in timer.ini" grep -q '^Wersja=0' "$settings/timer.ini"
  # The program's own path: the executable in its private folder, which the command links to.
  check "the start at logon runs the installed program" \
    grep -qxF "Exec=$(readlink -f "$program")" "$XDG_CONFIG_HOME/autostart/Odliczak.desktop"

  click_at "$WIN" notification_tab
  click_at "$WIN" power_check
  click_at "$WIN" restart_radio
  click_at "$WIN" picture_check
  click_at "$WIN" text_check
  click_at "$WIN" sound_check
  click_at "$WIN" alert_combo
  sleep 0.5
  xdotool key Down Down Return # "Wykrzyknik"
  click_at "$WIN" program_check
  click_at "$WIN" quit_at_end_check

  click_at "$WIN" text_settings_button
  dialog=$(window_within 10 "Ustawienia tekstu")
  check "the text settings dialog opens" test -n "$dialog"
  [[ -n $dialog ]] || return
  click_in "$dialog" 96 74 # the message
  xdotool type --delay 20 "Przerwa"
  xdotool key Return
  # Letters outside the keyboard map (ę) are typed by remapping a key for a moment, which an application
  # may read after the map is back: typed text stays ASCII (the message window shows Polish letters).
  xdotool type --delay 20 "na kawe"
  sleep 0.3
  pointer_away
  shot "$dialog" "$shots/text-settings.png"
  click_in "$dialog" 436 212 # OK
  check "OK closes the text settings dialog" until_within 5 no_window "Ustawienia tekstu"
  check "tekst.ini holds the message" grep -q '^Tekst=Przerwa,"na kawe"' "$settings/tekst.ini"

  pointer_away
  shot "$WIN" "$work/notifications-before.png"
  close_program
  check "closing saved the choices" grep -q '^Typ zamykania=4' "$settings/timer.ini"
  local key
  for key in Zamykanie Zdjecie Tekst Dzwiek Program 'Wylacz program'; do
    check "timer.ini keeps $key=1" grep -qx "$key=1"$'\r' "$settings/timer.ini"
  done
  check "timer.ini keeps the alert sound Wykrzyknik" grep -qx $'Dzwiek systemowy=2\r' "$settings/timer.ini"

  start_program || return
  check "no warning at the second start" no_window "Ostrzeżenie"
  click_at "$WIN" notification_tab
  pointer_away
  shot "$WIN" "$work/notifications-after.png"
  shot "$WIN" "$shots/main-notification.png"
  # The alert's preview button alone differs: a remembered choice comes back for show only.
  local a="$work/notifications-before.png" b="$work/notifications-after.png"
  check "the page shows the same choices after the restart (left column)" same_part "$a" "$b" 0 45 220 274
  check "... the sound choices, the alert sound by name" same_part "$a" "$b" 222 70 170 90
  check "... the program and the close choices" same_part "$a" "$b" 222 205 274 100

  click_at "$WIN" text_settings_button
  dialog=$(window_within 10 "Ustawienia tekstu")
  check "the text settings dialog opens again" test -n "$dialog"
  if [[ -n $dialog ]]; then
    sleep 0.3
    pointer_away
    shot "$dialog" "$work/text-settings-after.png"
    check "it shows the kept message in its preview" same_part "$shots/text-settings.png" "$work/text-settings-after.png" 200 8 274 169
    click_in "$dialog" 349 212 # Anuluj
    check "Anuluj closes it" until_within 5 no_window "Ustawienia tekstu"
  fi
  close_program
}

# 6. The about window from the title bar; a click closes it. Then every screenshot is there.
scenario_about() {
  new_user
  start_program || return
  click_at "$WIN" about_image
  local about
  about=$(window_within 10 "o programie")
  check "the about image opens the about window" test -n "$about"
  if [[ -n $about ]]; then
    sleep 0.5
    shot "$about" "$shots/about.png"
    click_in "$about" 30 30
    check "a click closes it" until_within 5 no_window "o programie"
  fi
  close_program
}

is_picture() { identify "$1" >/dev/null 2>&1; }
scenario_screenshots() {
  local name
  for name in main-countdown main-notification about program-settings text-settings picture-window text-window; do
    check "screenshot $name.png" is_picture "$shots/$name.png"
  done
}

# ---------------------------------------------------------------------------------------------------

scenarios=(
  "duration           spins, start, stop, go on, reset"
  "target             a target time typed into the time picker"
  "hide_to_tray       hide and restore with a notification area"
  "hide_without_tray  hide and restore without one, then with one that comes later"
  "end_sound          a sound file at the end"
  "end_picture        a picture at the end"
  "end_text           a text message at the end"
  "end_program        a program at the end"
  "end_power          each power action at the end"
  "end_close          closing at the end"
  "end_failures       failing end actions, and the rest still comes"
  "settings_kept      settings kept across a restart"
  "about              the about window"
  "screenshots        screenshots of every window"
)

start_x
work=$(mktemp -d)
trap cleanup EXIT
trap 'exit 1' INT TERM
prefix="$work/prefix"
program="$prefix/bin/odliczak"
scenario=install check_context='[install] '
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
check "the program is installed" test -x "$program" || exit 1

started=$SECONDS
for row in "${scenarios[@]}"; do
  read -r scenario description <<<"$row"
  check_context="[$scenario] "
  # ACCEPTANCE_ONLY="target end_text" runs only those.
  [[ -n ${ACCEPTANCE_ONLY:-} && " $ACCEPTANCE_ONLY " != *" $scenario "* ]] && continue
  echo "--- $scenario: $description"
  before=$failures
  t0=$SECONDS
  "scenario_$scenario"
  finish_scenario
  echo "--- $scenario: $([[ $failures == "$before" ]] && echo passed || echo FAILED) in $((SECONDS - t0)) s"
done
echo "All scenarios in $((SECONDS - started)) s"
finish_checks
