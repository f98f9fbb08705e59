#!/bin/sh
# Stands in for pkexec inside the sandbox: records how it was called, then behaves as the mode
# file says: "run" runs the command (the sandbox user already owns the files), "dismiss" is the
# user closing the authorisation dialog, "fail" is a refused authorisation.
{ printf 'call %s\n' "$#"; for argument in "$@"; do printf '%s\n--\n' "$argument"; done; } \
  >>/tmp/pkexec/calls
case $(cat /tmp/pkexec/mode) in
  run) exec "$@" ;;
  dismiss) exit 126 ;;
  fail) echo "Not authorized." >&2; exit 1 ;;
esac
exit 99
