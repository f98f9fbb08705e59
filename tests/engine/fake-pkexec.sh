#!/bin/sh
# Stands in for pkexec inside the sandbox: records how it was called, then behaves as the mode
# file says: "run" runs the command (the sandbox user already owns the files), "dismiss" is the
# user closing the authorisation dialog, "fail" is a refused authorisation, "killed" runs the
# script's first two lines and is then killed by a signal.
{ printf 'call %s\n' "$#"; for argument in "$@"; do printf '%s\n--\n' "$argument"; done; } \
  >>/tmp/pkexec/calls
case $(cat /tmp/pkexec/mode) in
  run) exec "$@" ;;
  dismiss) exit 126 ;;
  fail) echo "Not authorized." >&2; exit 1 ;;
  killed) printf '%s\n' "$3" | head -n 2 | /bin/sh; kill -KILL $$ ;;
esac
exit 99
