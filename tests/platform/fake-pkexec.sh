#!/bin/sh
# Stands in for pkexec inside the sandbox: records how it was called, then behaves as the mode
# file says, with pkexec's own exit statuses and error lines (polkit 122):
#   run            runs the command (the sandbox user already owns the files);
#   dismiss        the user closed the authorisation dialog;
#   not-authorized a wrong password, or a user who may not act as administrator;
#   no-agent       no authentication agent in the session and no terminal for pkexec's own;
#   no-authority   no polkit authority on the system bus;
#   killed         runs the script's first two lines and is then killed by a signal;
#   tamper         runs the command with a line added to the script, the last argument.
# Before it answers, the user makes each folder listed in /tmp/pkexec/hide, if any, unreadable to
# herself.
{ printf 'call %s\n' "$#"; for argument in "$@"; do printf '%s\n--\n' "$argument"; done; } \
  >>/tmp/pkexec/calls
for script in "$@"; do :; done
if [ -s /tmp/pkexec/hide ]; then
  while IFS= read -r folder; do chmod 000 "$folder"; done </tmp/pkexec/hide
fi
case $(cat /tmp/pkexec/mode) in
  run) exec "$@" ;;
  dismiss)
    echo "Error executing command as another user: Request dismissed" >&2
    exit 126
    ;;
  not-authorized)
    printf 'Error executing command as another user: Not authorized\n\nThis incident has been reported.\n' >&2
    exit 127
    ;;
  no-agent)
    echo "Error creating textual authentication agent: Error opening current controlling terminal for the process (\`/dev/tty'): No such device or address" >&2
    exit 127
    ;;
  no-authority)
    echo "Error getting authority: Error initializing authority: Could not connect: No such file or directory" >&2
    exit 127
    ;;
  killed) printf '%s\n' "$script" | head -n 2 | /bin/sh; kill -KILL $$ ;;
  tamper) exec "$1" "$script
touch /tmp/pkexec/tampered" ;;
esac
exit 99
