#!/usr/bin/env bash
# The command line as on any Linux program, answered without a display: --help and --version print and
# end with 0, a wrong option or value is a one-line error and 2, and a display that does not answer gives
# one clear line instead of the toolkit's abort. The help, the manual page and the bash completion name the
# same options. (Reading the options is tested in tests/control, reaching a running copy there too.)
set -uo pipefail
binary=${ODLICZAK_BINARY:?path of the odliczak binary}
manual=${MANUAL_PAGE:?source of the manual page}
completion=${COMPLETION:?the bash completion file}
source "$(dirname "$0")/../checks.sh"
lines() { [[ -z $1 ]] && echo 0 || wc -l <<<"$1"; }
# error_line CODE TEXT: the run ended with CODE and wrote one line to standard error, with TEXT in it
error_line() { [[ $CODE == "$1" && $(lines "$ERR") == 1 && $ERR == *"$2"* ]]; }
refused_naming() { [[ -z $OUT ]] && error_line 2 "$1"; }
dead_bus=unix:path=$(mktemp -u)

# run ARGS...: sets OUT, ERR and CODE, with no display at all and a session bus where nobody listens
run() {
  local err_file
  err_file=$(mktemp)
  OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS="$dead_bus" "$@" 2>"$err_file")
  CODE=$?
  ERR=$(<"$err_file")
  rm -f "$err_file"
}

usage_printed() { [[ $CODE == 0 && $OUT == 'Usage: odliczak'* && -z $ERR ]]; }
for option in --help -h; do
  run "$binary" "$option"
  check "$option prints the usage on standard output and ends with 0" usage_printed
done
for option in --version -v; do
  run "$binary" "$option"
  check "$option prints the version and ends with 0 (got '$OUT', $CODE)" test "$OUT/$CODE" = "odliczak ${ODLICZAK_VERSION:?version of the project}/0"
done
for argument in --bogus -x plik.txt; do
  run "$binary" "$argument"
  check "'$argument' is a one-line error and 2 (got $CODE)" refused_naming "'$argument'"
done
run "$binary" --in 10m --restart --power-off
check "two power actions are a one-line error naming both, and 2 (got $CODE: $ERR)" \
  test "$CODE/$OUT/$ERR" = "2//odliczak: --restart and --power-off: one power action at most"
run "$binary" --in 10m --picture /nonexistent/kot.jpg
check "a missing file is a one-line error naming the option and the file, and 2 (got $CODE: $ERR)" \
  test "$CODE/$OUT/$ERR" = "2//odliczak: --picture '/nonexistent/kot.jpg': No such file or directory"
files=$(mktemp -d)
printf 'not a sound\n' >"$files/caf"$'\xe9'".wav"
run "$binary" --in 10m --sound-file "$files/caf"$'\xe9'".wav"
check "a file named in Latin-2 is found and checked, and the error shows its byte (got $CODE: $ERR)" \
  test "$CODE/$OUT/$ERR" = "2//odliczak: --sound-file '$files/caf\\xe9.wav': Not a WAV or MP3 sound file"
rm -rf "$files"
run "$binary" --in $'1\nh'
one_line_error_with() { [[ $CODE == 2 && $(lines "$ERR") == 1 && $ERR == *"$1"* ]]; }
check "a value with a line break is still a one-line error (got $CODE: $ERR)" one_line_error_with "'1\\nh'"

# The options of the help are those of the manual page and of the bash completion.
options_in() { grep -oE -- '(^|[^a-z-])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u | tr '\n' ' '; }
run "$binary" --help
help_options=$(options_in <<<"$OUT")
check "the help names the options (${help_options})" test "$(wc -w <<<"$help_options")" -ge 17
manual_options=$(sed 's/\\-/-/g' "$manual" | options_in)
check "the manual page names the same options (${manual_options})" test "$manual_options" = "$help_options"
completion_options=$(options_in <"$completion")
check "the bash completion offers the same options (${completion_options})" test "$completion_options" = "$help_options"

# Displays that are named but do not answer.
runtime=$(mktemp -d)
run DISPLAY=:93 "$binary"
check "a stale DISPLAY gives one clear line and 0 (got $CODE: $ERR)" \
  error_line 0 Xvfb
run WAYLAND_DISPLAY=gone XDG_RUNTIME_DIR=$runtime "$binary"
check "a Wayland display that is gone gives the same line (got $CODE: $ERR)" \
  error_line 0 Xvfb
run QT_QPA_PLATFORM=xcb DISPLAY=:93 "$binary"
check "also when X11 is asked for by name (got $CODE: $ERR)" \
  error_line 0 Xvfb
rm -rf "$runtime"
run DISPLAY=:93 "$binary" --in 10m
check "a countdown with no display and no copy running gives that line and 1 (got $CODE: $ERR)" \
  error_line 1 Xvfb

finish_checks
