# Shared by the shell tests. Source it, then:
#   check DESCRIPTION COMMAND...  runs the command and prints PASS or FAIL with the description (after
#                                 $check_context, when the test sets it); a failed check returns 1 and
#                                 calls on_failed_check, when the test defines one
#   finish_checks                 prints the totals; its status is the test's result
passes=0 failures=0
check() {
  if "${@:2}"; then
    echo "PASS: ${check_context:-}$1"
    passes=$((passes + 1))
    return 0
  fi
  echo "FAIL: ${check_context:-}$1"
  failures=$((failures + 1))
  if declare -F on_failed_check >/dev/null; then on_failed_check; fi
  return 1
}

finish_checks() {
  echo "$passes passed, $failures failed"
  ((failures == 0))
}
