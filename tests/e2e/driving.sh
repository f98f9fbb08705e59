# Helpers for the end-to-end scripts that drive the real program: emptying the sandbox, placing
# and starting a copy of the program, pressing keys and confirming the removal, on top of the
# component, X server and verdict helpers of scripts/lib. Source this with `program` (the built
# program) and `screens` (the screenshot folder) set.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/components.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/checks.sh"
failure_screenshot="$screens/failure.png"

trash="$HOME/.local/share/Trash"

# start_session: refuses to run outside the sandbox, reads the components as the program lists
# them, empties the screenshot folder and starts a private X server that stops with the script.
start_session() {
  require_sandbox
  read_components "$program"
  mkdir -p "$screens"
  rm -f "$screens"/*.png
  trap stop_xvfb EXIT
  start_xvfb
}

empty_machine() {
  find /Library "$HOME" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
}

# place_program FOLDER: copies the program into FOLDER and sets program_copy.
place_program() {
  program_copy="$1/glintwave-uninstaller"
  cp "$program" "$program_copy"
  chmod 755 "$1"
}

# launch_program [COMMAND...]: starts program_copy, through COMMAND when given, from a working
# folder of its own; sets working_folder, program_pid and window.
launch_program() {
  working_folder=$(mktemp -d)
  chmod 755 "$working_folder"
  (cd "$working_folder" && exec "$@" "$program_copy") &
  program_pid=$!
  window=$(wait_for_window "Glintwave Uninstaller")
  wait_for_first_paint
  xdotool windowfocus --sync "$window"
}

# start_program [COMMAND...]: a fresh copy of the program in the home folder, started as
# launch_program does.
start_program() {
  place_program "$(mktemp -d "$HOME/Downloads.XXXXXX")"
  launch_program "$@"
}

# press KEY...: real key events to the window that has the focus.
press() { xdotool key --clearmodifiers "$@"; }

# confirm_removal: Return opens the alert; Tab moves the focus from the safe button to
# "Uninstall" and Space presses it. Waits until the window shows the outcome.
confirm_removal() {
  press Return
  alert=$(wait_for_window "Uninstall Glintwave?") || fail "Return does not open the alert"
  xdotool windowfocus --sync "$alert"
  # The footer, whose buttons change with the outcome, tells when the window shows it.
  local before footer
  footer=$(window_bottom "$window" 48)
  before=$(screen_digest "$footer")
  press Tab space
  check "the alert closes" wait_until 60 window_gone "Uninstall Glintwave?"
  check "the window shows the outcome" wait_for_screen_change "$before" "$footer"
  xdotool windowfocus --sync "$window"
}

# program_windows: how many windows of the program are shown (its window, an alert, a note, a
# tool-tip).
program_windows() { xdotool search --onlyvisible --classname glintwave-uninstaller | wc -l; }
program_windows_are() { [ "$(program_windows)" = "$1" ]; }

# close_after_a_failed_move SCREENSHOT: Return on "Close" after a clean run whose move to the Trash
# fails: a note says so, the program waits for it to be read, and Return on the note ends the
# program normally.
close_after_a_failed_move() {
  local before note
  before=$(screen_digest)
  press Return
  check "a note says the move to the Trash failed" wait_until 30 program_windows_are 2
  check "the note is drawn" wait_for_screen_change "$before"
  screenshot "$1"
  check "the program waits for the note to be read" kill -0 "$program_pid"
  note=$(xdotool search --onlyvisible --classname glintwave-uninstaller | grep -vx "$window" |
    head -n 1)
  xdotool windowfocus --sync "$note"
  press Return
  wait_for_exit "$program_pid" 30 || fail "OK on the note does not end the program"
  check "the program ends normally (status $exit_status)" test "$exit_status" = 0
}
