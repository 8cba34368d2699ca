#!/usr/bin/env bash
# Copies of the real program started at the same moment, with no copy running, on a private X server and D-Bus
# session: exactly one takes the session bus name and counts down in its window, the others hand their countdowns
# to it and end with 0, and --status and --stop reach that one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
copies=5
source "$here/xsession.sh"
start_x
source "$here/../checks.sh"

config=$(mktemp -d)
export XDG_CONFIG_HOME=$config
mkdir -p "$config/Odliczak"
printf '[Ustawienia]\r\nWersja=0\r\n' >"$config/Odliczak/timer.ini"

# ask OPTION...: runs a copy with the options and sets OUT and CODE
ask() { OUT=$("$binary" "$@"); CODE=$?; }
# The windows of the program counting down, by their titles ("3 h : 59 m : 58 s").
counting_windows() { xdotool search --onlyvisible --name '^[0-9]+ h : [0-9]+ m : [0-9]+ s$' 2>/dev/null | wc -l; }

for trial in 1 2 3; do
  check_context="trial $trial: "
  pids=()
  for i in $(seq "$copies"); do
    "$binary" --in "${i}h" &
    pids+=($!)
  done
  # The copies that hand over end; the one that counts down stays.
  running=()
  for _ in $(seq 300); do
    running=()
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running+=("$pid"); done
    ((${#running[@]} <= 1)) && [[ $(counting_windows) -ge 1 ]] && break
    sleep 0.1
  done
  check "of $copies copies started together one runs on (${#running[@]} do)" test "${#running[@]}" = 1
  codes=""
  for pid in "${pids[@]}"; do
    [[ " ${running[*]} " == *" $pid "* ]] && continue
    wait "$pid"
    codes+="$? "
  done
  check "the others handed their countdowns over and ended with 0 (codes: $codes)" \
    test "$codes" = "$(printf '0 %.0s' $(seq $((copies - 1))))"
  sleep 1
  check "one window counts down ($(counting_windows))" test "$(counting_windows)" = 1
  ask --status
  check "--status reaches it (got $CODE: $OUT)" bash -c "[[ $CODE == 0 && '$OUT' =~ ^[1-5]?[0-9]:[0-5][0-9]:[0-5][0-9]\$ ]]"
  ask --stop
  check "--stop stops it (got $CODE: $OUT)" test "$CODE/$OUT" = "0/"
  ask --status
  check "and then no countdown is left (got $CODE: $OUT)" test "$CODE/$OUT" = "0/idle"
  for pid in "${running[@]}"; do
    kill "$pid"
    wait "$pid" 2>/dev/null
  done
  for _ in $(seq 50); do
    ask --status 2>/dev/null
    [[ $CODE == 1 ]] && break
    sleep 0.1
  done
done

rm -rf "$config"
finish_checks
