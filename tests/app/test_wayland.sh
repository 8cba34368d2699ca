#!/usr/bin/env bash
# The program on a Wayland compositor (weston without a screen), under a D-Bus session of its own: it starts with
# Qt's Wayland platform plugin and stays up; a notification area that comes after its start (a panel's tray
# that is later than the program at login) gets its tray icon, with its tooltip and menu, and a click on the icon
# hides and shows the window.
set -uo pipefail
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
fake=${FAKE_TRAY_HOST:?path of fake_tray_host}
command -v weston >/dev/null || { echo "weston is missing (scripts/install-deps.sh installs it)"; exit 1; }

runtime=$(mktemp -d) config=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
  [[ -n ${TRAY_PID:-} ]] && kill "$TRAY_PID" 2>/dev/null
  [[ -n ${WESTON_PID:-} ]] && kill "$WESTON_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime" "$config"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; [[ -f $runtime/program.log ]] && cat "$runtime/program.log"; exit 1; }
# Waits up to five seconds for the command to succeed.
until_within_5s() { for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done; "$@"; }

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=odliczak-test --idle-time=0 >"$runtime/weston.log" 2>&1 &
WESTON_PID=$!
for _ in $(seq 100); do [[ -S $runtime/odliczak-test ]] && break; sleep 0.1; done
[[ -S $runtime/odliczak-test ]] || { cat "$runtime/weston.log"; fail "weston did not start"; }

env -u DISPLAY WAYLAND_DISPLAY=odliczak-test QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME=$config \
  "$binary" >"$runtime/program.log" 2>&1 &
APP_PID=$!
until_within_5s test -d "$config/Odliczak" || fail "the program did not get through its start-up on Wayland"
sleep 1
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended on Wayland"
echo "PASS: the program runs on Wayland"

fake_call() {
  dbus-send --session --print-reply --dest=org.odliczak.FakeTrayHost / "org.odliczak.FakeTrayHost.$1" 2>/dev/null |
    sed -n 's/^ *string "\(.*\)"$/\1/p'
}
registered() { fake_call Calls | grep -q '^RegisterStatusNotifierItem :'; }
item_shows() { [[ $(fake_call Item | tr '\n' ' ') == "$1" ]]; }
"$fake" >"$runtime/tray.log" 2>&1 &
TRAY_PID=$!
until_within_5s grep -q ready "$runtime/tray.log" || { cat "$runtime/tray.log"; fail "the fake notification area did not come up"; }
until_within_5s registered || fail "the notification area that came after the start got no item ($(fake_call Calls))"
item_shows "tooltip=Odliczak menu=Ukryj:0,Zamknij:-1 " ||
  fail "the item shows '$(fake_call Item | tr '\n' ' ')', not the program's tooltip and menu"
fake_call Activate >/dev/null
until_within_5s item_shows "tooltip=Odliczak menu=Ukryj:1,Zamknij:-1 " || fail "a click on the icon did not hide the window"
fake_call Activate >/dev/null
until_within_5s item_shows "tooltip=Odliczak menu=Ukryj:0,Zamknij:-1 " || fail "a second click did not bring it back"
echo "PASS: a notification area that comes later gets the tray icon"
