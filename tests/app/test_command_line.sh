#!/usr/bin/env bash
# The command line as on any Linux program, answered without a display: --help and --version print and
# end with 0, anything else is a one-line error and 2, and a display that does not answer gives one clear
# line instead of the toolkit's abort.
set -uo pipefail
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
source "$(dirname "$0")/../checks.sh"
lines() { [[ -z $1 ]] && echo 0 || wc -l <<<"$1"; }

# run ARGS...: sets OUT, ERR and CODE, with no display at all
run() {
  local err_file
  err_file=$(mktemp)
  OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$err_file")
  CODE=$?
  ERR=$(<"$err_file")
  rm -f "$err_file"
}

for option in --help -h; do
  run "$binary" "$option"
  check "$option prints the usage on standard output and ends with 0" \
    bash -c "[[ $CODE == 0 && '$OUT' == 'Usage: odliczak'* && -z '$ERR' ]]"
done
for option in --version -v; do
  run "$binary" "$option"
  check "$option prints the version and ends with 0 (got '$OUT', $CODE)" test "$OUT/$CODE" = "odliczak ${ODLICZAK_VERSION:?version of the project}/0"
done
for argument in --bogus -x plik.txt; do
  run "$binary" "$argument"
  check "'$argument' is a one-line error and 2 (got $CODE)" \
    bash -c "[[ $CODE == 2 && -z '$OUT' && $(lines "$ERR") == 1 && '$ERR' == *\"'$argument'\"* ]]"
done

# Displays that are named but do not answer.
runtime=$(mktemp -d)
run DISPLAY=:93 "$binary"
check "a stale DISPLAY gives one clear line and 0 (got $CODE: $ERR)" \
  bash -c "[[ $CODE == 0 && $(lines "$ERR") == 1 && '$ERR' == *Xvfb* ]]"
run WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR=$runtime "$binary"
check "a Wayland display that is gone gives the same line (got $CODE: $ERR)" \
  bash -c "[[ $CODE == 0 && $(lines "$ERR") == 1 && '$ERR' == *Xvfb* ]]"
run QT_QPA_PLATFORM=xcb DISPLAY=:93 "$binary"
check "also when X11 is asked for by name (got $CODE: $ERR)" \
  bash -c "[[ $CODE == 0 && $(lines "$ERR") == 1 && '$ERR' == *Xvfb* ]]"
rm -rf "$runtime"

finish_checks
