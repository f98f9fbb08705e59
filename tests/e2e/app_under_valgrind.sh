#!/usr/bin/env bash
# The real program under Valgrind's memcheck, from start to end, inside the throwaway root of
# run-sandboxed.sh and on its own Xvfb: every component installed, Return opens the alert, the
# removal is confirmed from the keyboard, and Return on "Close" moves the program to the Trash
# and ends it. Memcheck must find no error and no definite leak; the suppressions file beside
# this script names the few reports that lie wholly inside system libraries.
# Usage: app_under_valgrind.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1 screens=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/driving.sh"
start_session

# Everything runs many times slower under memcheck: each step gets minutes, not seconds.
slow=300

finish() {
  cat "$report"
  fail "$*"
}
# shown NAME: whether a window of that name is shown; ends the test at once when the program has
# ended instead.
shown() {
  kill -0 "$program_pid" 2>/dev/null || finish "the program ended early"
  visible_window "$1" >/dev/null
}
window_digest() { import -window "$window" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
window_differs() { [ "$(window_digest)" != "$1" ]; }
components_gone() {
  local path
  for path in "${system_components[@]}" "${component_path[settings]}"; do
    [ ! -e "$path" ] || return 1
  done
}

install_all_components
place_program "$(mktemp -d "$HOME/Applications.XXXXXX")"
report=$(mktemp)
# A child that a system library forks and that fails to start another program (D-Bus looks for
# its launcher) would report the parent's heap as its own: forked children stay silent. The
# program itself starts its privileged shell with posix_spawn, which runs none of its code.
valgrind --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --error-exitcode=99 --num-callers=40 --child-silent-after-fork=yes \
  --suppressions="$here/system-libraries.supp" --log-file="$report" "$program_copy" &
program_pid=$!

wait_until $slow shown "Glintwave Uninstaller" || finish "the window never shows"
window=$(visible_window "Glintwave Uninstaller")
wait_for_first_paint || finish "the window is never drawn"
xdotool windowfocus --sync "$window"
screenshot "$screens/1-ready.png"

ready=$(window_digest)
press Return
wait_until $slow shown "Uninstall Glintwave?" || finish "Return does not open the alert"
alert=$(visible_window "Uninstall Glintwave?")
xdotool windowfocus --sync "$alert"
press Tab space
wait_until $slow window_gone "Uninstall Glintwave?" || finish "the alert does not close"
wait_until $slow components_gone || finish "the ticked components are not removed"
wait_until $slow window_differs "$ready" || finish "the window never shows the outcome"
screenshot "$screens/2-finished.png"

xdotool windowfocus --sync "$window"
press Return
wait_for_exit "$program_pid" $slow || finish "Close does not end the program"
grep -E "ERROR SUMMARY|definitely lost|suppressed:" "$report" || true
[ "$exit_status" != 99 ] || finish "memcheck found errors or definite leaks"
[ "$exit_status" = 0 ] || finish "the program ended with status $exit_status"
[ -f "$trash/files/glintwave-uninstaller" ] || finish "the program is not in the Trash"
echo "memcheck: no errors, no definite leaks, the program in the Trash"
