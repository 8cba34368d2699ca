# Shared by the tests that run the real program: a private X server with a window manager.
# Source it, then call start_x; stop_x runs on exit.

# start_x [xfce]: the server with openbox; or, given xfce, with Xfce's window manager (xfwm4) and a panel
# along the top edge that keeps that strip of the screen for itself (its strut), as on an Xfce desktop.
# The panel takes its settings from Xfce's settings service on the session bus (the test runs under
# dbus-run-session); its height is then in PANEL_HEIGHT.
start_x() {
  local desktop=${1:-openbox}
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
  if [[ $desktop == xfce ]]; then
    use_own_xfce_settings
    # Without the accessibility bridge, which would start the accessibility bus first.
    NO_AT_BRIDGE=1 start_window_manager _NET_SUPPORTING_WM_CHECK xfwm4 --compositor=off --sm-client-disable
    start_xfce_panel
  else
    start_window_manager _NET_CLIENT_LIST openbox --sm-disable
  fi
  # Even then, give it a second more.
  sleep 1
}

# start_window_manager PROPERTY COMMAND...: starts the window manager and waits until it has set that
# property of the screen, which it does once it has claimed the screen, when it is about to manage windows
# (openbox its client list; xfwm4, whose list waits for a first window, its check window): a window mapped
# before that may never be managed. Under load that can take seconds. Now and then a window manager ends at
# once on a busy machine: it is started again, twice at most.
start_window_manager() {
  local property=$1 ready="" log
  shift
  log=$(mktemp)
  for _ in 1 2 3; do
    "$@" >"$log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 200); do
      xprop -root "$property" 2>/dev/null | grep -q "^$property(WINDOW)" && { ready=1; break; }
      kill -0 "$WM_PID" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n $ready ]] && break
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
  done
  [[ -n $ready ]] || { echo "$1 did not take the screen:"; cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
}

# Settings of its own for Xfce: a panel of 30 pixels along the top edge with nothing on it. Xfce's
# settings service, which the bus starts when the window manager or the panel first asks for it, reads
# them from the folder the bus hands it.
use_own_xfce_settings() {
  XFCE_CONFIG=$(mktemp -d)
  local channels=$XFCE_CONFIG/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channels"
  cat >"$channels/xfce4-panel.xml" <<'PANEL'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
    </property>
  </property>
</channel>
PANEL
  XDG_CONFIG_HOME=$XFCE_CONFIG dbus-update-activation-environment XDG_CONFIG_HOME ||
    { echo "no session bus for Xfce's settings service (run under dbus-run-session)"; exit 1; }
}

# The panel; returns when the window manager has taken the panel's strip out of the work area.
start_xfce_panel() {
  command -v xfce4-panel >/dev/null || { echo "xfce4-panel is missing (scripts/install-deps.sh installs it)"; exit 1; }
  local log
  log=$(mktemp)
  NO_AT_BRIDGE=1 xfce4-panel --disable-wm-check --sm-client-disable >"$log" 2>&1 &
  PANEL_PID=$!
  PANEL_HEIGHT=""
  local top
  for _ in $(seq 300); do
    top=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = [0-9]*, \([0-9]*\),.*/\1/p')
    ((${top:-0} > 0)) && { PANEL_HEIGHT=$top; break; }
    kill -0 "$PANEL_PID" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $PANEL_HEIGHT ]] || { echo "the panel did not keep its strip:"; cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
}

stop_x() {
  [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
  local pids=(${PANEL_PID:-} ${WM_PID:-} ${XVFB_PID:-})
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null
  wait 2>/dev/null
  if [[ -n ${XFCE_CONFIG:-} ]]; then rm -rf "$XFCE_CONFIG"; fi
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
