#!/usr/bin/env bash
# The real program on a private X server, with a fake portal and notification server on its session bus
# (run under dbus-run-session): while it counts it holds a lock against suspending; frozen for some seconds
# it still keeps to the clock; its end is told in a notification; a close gives the lock back.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
fake=${FAKE_DESKTOP_SESSION:?path of fake_desktop_session}
source "$here/xsession.sh"
start_x
source "$here/../checks.sh"

fake_out=$(mktemp)
"$fake" >"$fake_out" 2>&1 & FAKE_PID=$!
trap 'kill "$FAKE_PID" 2>/dev/null; rm -f "$fake_out"; stop_x' EXIT
for _ in $(seq 100); do grep -q ready "$fake_out" && break; sleep 0.1; done
check "the fake portal and notification server come up" grep -q ready "$fake_out" ||
  { cat "$fake_out"; finish_checks; exit; }
calls() {
  dbus-send --session --print-reply --dest=org.odliczak.FakeDesktopSession / org.odliczak.FakeDesktopSession.Calls \
    2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p'
}

config=$(mktemp -d)
export XDG_CONFIG_HOME=$config
mkdir -p "$config/Odliczak"
printf '[Ustawienia]\r\nWersja=0\r\n' >"$config/Odliczak/timer.ini"
title() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
# Seconds left in a title "H h : M m : S s".
seconds_in() { awk -F' : ' '{print $1 * 3600 + $2 * 60 + $3}' <<<"${1// [hms]/}"; }

"$binary" & APP_PID=$!
id=$(wait_window Timer)
check "the main window appears" test -n "$id" || { finish_checks; exit; }

# 1. Twenty seconds: counting holds suspend back, and no lock was taken while idle.
check "nothing is held while idle" test -z "$(calls | grep '^Inhibit')"
click_in "$id" 334 111 && xdotool key --repeat 20 --delay 30 Up
click_in "$id" 247 331
started=$(date +%s.%N)
for _ in $(seq 50); do [[ $(title "$id") == *" s" ]] && break; sleep 0.1; done
check "the countdown runs (title '$(title "$id")')" grep -q ' s$' <<<"$(title "$id")"
check "a suspend for idleness is held back, naming the end" grep -q '^Inhibit 4 Odliczanie do ' <<<"$(calls)"

# 2. Frozen for six seconds, as a suspended computer: soon after it wakes, the title shows what is left.
sleep 1
kill -STOP "$APP_PID"
sleep 6
kill -CONT "$APP_PID"
sleep 1.5
shown=$(title "$id")
left=$(seconds_in "$shown")
expected=$(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%d", 20 - (n - s) + 0.5 }')
check "after the freeze the title shows what is left ('$shown', about $expected s)" \
  test "$left" -ge $((expected - 2)) -a "$left" -le $((expected + 2))

# 3. The end: a notification tells it, and the lock is given back.
ended=
for _ in $(seq 250); do calls | grep -q '^Notify Odliczak|odliczak|Koniec Odliczania|' && { ended=1; break; }; sleep 0.1; done
check "the end is told in an urgent notification with its action" \
  grep -q '^Notify Odliczak|odliczak|Koniec Odliczania|Zakończono odliczanie|default,Pokaż|urgency=2|' <<<"$(calls)"
check "the lock is given back at the end" grep -q '^Close /org/freedesktop/portal/desktop/request/1$' <<<"$(calls)"

# 4. A countdown running when the program is closed gives its lock back too.
sleep 5 # the flashing
click_in "$id" 334 111 && xdotool key Up Up Up Up Up
click_in "$id" 247 331
for _ in $(seq 50); do [[ $(calls | grep -c '^Inhibit') == 2 ]] && break; sleep 0.1; done
check "a new start holds suspend back again" test "$(calls | grep -c '^Inhibit')" = 2
click_in "$id" 484 10
wait_exit "$APP_PID"
check "closing ends the program (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "and gives the lock back" grep -q '^Close /org/freedesktop/portal/desktop/request/2$' <<<"$(calls)"
APP_PID=

rm -rf "$config"
finish_checks
