# Verdicts for the shell tests. Source this file after x_session.sh; set failure_screenshot to a
# file name to keep a picture of the screen when a check fails.

# fail MESSAGE: says what went wrong and after how long, saves the screenshot, ends the script.
fail() {
  echo "FAIL after ${SECONDS}s: $*" >&2
  if [ -n "${failure_screenshot:-}" ] && [ -n "${DISPLAY:-}" ]; then
    screenshot "$failure_screenshot" || true
  fi
  exit 1
}

# check WHAT COMMAND...: runs COMMAND and fails with WHAT unless it succeeds.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}
