#!/usr/bin/env bash
# The program on a Wayland compositor (weston without a screen): it starts with Qt's Wayland platform
# plugin and stays up.
set -uo pipefail
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
command -v weston >/dev/null || { echo "weston is missing (scripts/install-deps.sh installs it)"; exit 1; }

runtime=$(mktemp -d) config=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
  [[ -n ${WESTON_PID:-} ]] && kill "$WESTON_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime" "$config"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=odliczak-test --idle-time=0 >"$runtime/weston.log" 2>&1 &
WESTON_PID=$!
for _ in $(seq 100); do [[ -S $runtime/odliczak-test ]] && break; sleep 0.1; done
[[ -S $runtime/odliczak-test ]] || { echo "FAIL: weston did not start"; cat "$runtime/weston.log"; exit 1; }

env -u DISPLAY WAYLAND_DISPLAY=odliczak-test QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME=$config \
  "$binary" >"$runtime/program.log" 2>&1 &
APP_PID=$!
sleep 3
if ! kill -0 "$APP_PID" 2>/dev/null; then
  wait "$APP_PID"
  echo "FAIL: the program ended on Wayland (exit $?):"
  cat "$runtime/program.log"
  exit 1
fi
if [[ ! -d $config/Odliczak ]]; then
  echo "FAIL: the program did not get through its start-up on Wayland"
  exit 1
fi
echo "PASS: the program runs on Wayland"
