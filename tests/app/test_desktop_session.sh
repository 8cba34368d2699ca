#!/usr/bin/env bash
# The real program on a private X server, with a fake portal and notification server on its session bus
# (run under dbus-run-session): while it counts it holds a lock against suspending; frozen for some seconds
# it still keeps to the clock; its end is told in a notification; a close gives the lock back. Then a second
# run on buses of the test's own that stop answering: the window keeps counting, the end comes on time, and
# the close takes a moment only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
fake=${FAKE_DESKTOP_SESSION:?path of fake_desktop_session}
source "$here/xsession.sh"
start_x
source "$here/../checks.sh"

fake_out=$(mktemp)
FAKE_PIDS=() BUS_PIDS=()
cleanup() {
  ((${#BUS_PIDS[@]})) && kill -CONT "${BUS_PIDS[@]}" 2>/dev/null && kill "${BUS_PIDS[@]}" 2>/dev/null
  ((${#FAKE_PIDS[@]})) && kill "${FAKE_PIDS[@]}" 2>/dev/null
  rm -f "$fake_out"
  stop_x
}
trap cleanup EXIT
# Starts the fake with these options on the session bus of the environment and waits until it is up.
start_fake() {
  : >"$fake_out"
  "$fake" "$@" >"$fake_out" 2>&1 & FAKE_PIDS+=($!)
  for _ in $(seq 100); do grep -q ready "$fake_out" && break; sleep 0.1; done
  check "the fake portal and notification server come up" grep -q ready "$fake_out" ||
    { cat "$fake_out"; finish_checks; exit; }
}
start_fake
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
check "the lock is given back at the end" grep -q '^Close /org/freedesktop/portal/desktop/request/[^/]*/odliczak1$' <<<"$(calls)"

# 4. A countdown running when the program is closed gives its lock back too.
sleep 5 # the flashing
click_in "$id" 334 111 && xdotool key Up Up Up Up Up
click_in "$id" 247 331
for _ in $(seq 50); do [[ $(calls | grep -c '^Inhibit') == 2 ]] && break; sleep 0.1; done
check "a new start holds suspend back again" test "$(calls | grep -c '^Inhibit')" = 2
click_in "$id" 484 10
wait_exit "$APP_PID"
check "closing ends the program (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "and gives the lock back" grep -q '^Close /org/freedesktop/portal/desktop/request/[^/]*/odliczak2$' <<<"$(calls)"
APP_PID=

# 5. Buses that stop answering (their daemons stopped) hold up nothing but what needs them. The system bus stops
# before the program first uses it, and there is no portal: the lock is asked of the login manager there. The
# session bus stops after the first end's notification.
start_bus() { # prints the new bus daemon's address and process id, on one line
  local address pid
  { read -r address && read -r pid; } < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
  echo "$address $pid"
}
read -r system_address system_pid < <(start_bus)
read -r session_address session_pid < <(start_bus)
BUS_PIDS=("$system_pid" "$session_pid")
export DBUS_SYSTEM_BUS_ADDRESS=$system_address DBUS_SESSION_BUS_ADDRESS=$session_address
start_fake --no-portal
kill -STOP "$system_pid"
"$binary" & APP_PID=$!
id=$(wait_window Timer)
check "the main window appears on buses of its own" test -n "$id" || { finish_checks; exit; }

now() { date +%s.%N; }
# Starts a five-second countdown and watches the title until the end's; sets LONGEST_GAP, the most seconds the
# title stayed the same, and END_AFTER, the seconds from the start to the end's title.
count_five_seconds() {
  click_in "$id" 334 111 && xdotool key --repeat 5 --delay 30 Up
  click_in "$id" 247 331
  local started shown="" changed now_ title gap
  started=$(now) changed=$started LONGEST_GAP=0 END_AFTER=none
  for _ in $(seq 200); do
    title=$(title "$id") now_=$(now)
    if [[ $title != "$shown" ]]; then
      gap=$(awk -v a="$changed" -v b="$now_" 'BEGIN { print b - a }')
      LONGEST_GAP=$(awk -v g="$gap" -v l="$LONGEST_GAP" 'BEGIN { print (g > l) ? g : l }')
      shown=$title changed=$now_
    fi
    [[ $title == "Koniec Odliczania" ]] && { END_AFTER=$(awk -v a="$started" -v b="$now_" 'BEGIN { print b - a }'); break; }
    sleep 0.1
  done
}
# The window's title changes every second, and the end comes about six seconds after the start (five counted
# down, then zero shown for a second).
check_counting() {
  check "$1: the title keeps changing (longest unchanged: $LONGEST_GAP s)" awk -v g="$LONGEST_GAP" 'BEGIN { exit !(g < 2.5) }'
  check "$1: the end comes on time (after $END_AFTER s)" awk -v e="$END_AFTER" 'BEGIN { exit !(e != "none" && e < 8.5) }'
}
# After the end's flashing the window is idle again.
wait_idle() {
  for _ in $(seq 100); do [[ $(title "$id") == Odliczak ]] && break; sleep 0.1; done
  check "the window is idle again (title '$(title "$id")')" test "$(title "$id")" = Odliczak
}

count_five_seconds
check_counting "system bus stopped"
ended=
for _ in $(seq 50); do calls | grep -q '^Notify Odliczak|odliczak|Koniec Odliczania|' && { ended=1; break; }; sleep 0.1; done
check "the end is told on the session bus meanwhile" test -n "$ended"

wait_idle
kill -STOP "$session_pid"
count_five_seconds
check_counting "both buses stopped"
wait_idle
closed=$(now)
click_in "$id" 484 10
wait_exit "$APP_PID"
closing=$(awk -v a="$closed" -v b="$(now)" 'BEGIN { print b - a }')
check "closing ends the program (exit $EXIT_CODE)" test "$EXIT_CODE" = 0
check "within a few seconds ($closing s)" awk -v c="$closing" 'BEGIN { exit !(c < 5) }'
APP_PID=

rm -rf "$config"
finish_checks
