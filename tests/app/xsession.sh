# Shared by the tests that run the real program: a private X server with a window manager.
# Source it, then call start_x; stop_x runs on exit.

start_x() {
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh installs it)"; exit 1; }
  local fifo started=""
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  XVFB_PID=$!
  trap stop_x EXIT
  read -r -t 10 display <"$fifo" && started=1
  rm -f "$fifo"
  [[ -n $started ]] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # The window manager sets its client list after it has claimed the screen, when it is about to manage
  # windows; a window mapped before that may never be managed. Under load that can take seconds. Now and
  # then openbox ends at once on a busy machine: it is started again, twice at most.
  local ready="" log
  log=$(mktemp)
  for _ in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 200); do
      xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '^_NET_CLIENT_LIST(WINDOW)' && { ready=1; break; }
      kill -0 "$WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n $ready ]] && break
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
  done
  [[ -n $ready ]] || { echo "openbox did not take the screen:"; cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
  # Even then, give it a second more.
  sleep 1
}

stop_x() {
  [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
  kill "${WM_PID:-}" "${XVFB_PID:-}" 2>/dev/null
  wait 2>/dev/null
}

# Waits up to 30 s for a visible window with this exact title; prints its id.
wait_window() {
  local title=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no visible window titled '$title'; the windows are:" >&2
  xwininfo -root -tree >&2
  return 1
}

# Waits up to 30 s for the program to end and sets EXIT_CODE ("still running" when it did not).
# Not for a subshell: only this shell can collect its child's exit code.
wait_exit() {
  local pid=$1
  EXIT_CODE="still running"
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Clicks at (x, y) relative to a window's top-left corner.
click_in() {
  local id=$1 x=$2 y=$3
  xdotool mousemove --window "$id" "$x" "$y" && sleep 0.2 && xdotool click 1
}
