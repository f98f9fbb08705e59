#!/usr/bin/env bash
# The real program from start to end, inside the throwaway root of run-sandboxed.sh, on its own
# Xvfb, driven by real key and mouse events:
#   1. every component installed: untick one row with the mouse, Return opens the alert, confirm
#      from the keyboard, check the disk, Return on "Close": the program ends and lies in the
#      home Trash;
#   2. nothing installed: the not-found note; closing the window ends the program with status 0;
#   3. a Trash that cannot take the program: "Close" brings a note that says so, and the program
#      ends once it is dismissed and stays where it was;
#   4. a run with failures, as an ordinary user who cannot remove the system components: the
#      rows say "Failed", and "Close" ends the program at once without moving it;
#   5. the desktop's keys before a run, with the alert open and after a run without failures:
#      Ctrl+Q and Ctrl+W end the program, which stays where it was; with the alert open they
#      remove nothing.
# Usage: app_end_to_end.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1 screens=$2
source "$(dirname "$0")/driving.sh"
start_session

settings=${component_path[settings]}
user_presets=${component_path[user-presets]}
au_presets=${component_path[au-presets]}

# The component of the first row, which run 1 unticks with the mouse.
first_row=${component_path[${component_names[0]}]}
# The position of the first row's tick box inside the window: below the header (16 + 40 + 16),
# the divider (1), the list's inset (4) and the row's inset (6), and 16 in from the left.
first_tick_box=(24 91)

echo "run 1: everything installed"
empty_machine
install_all_components
echo "my own preset" >"$user_presets/Mine.preset"
start_program
screenshot "$screens/1-ready.png"
before=$(screen_digest)
xdotool mousemove --window "$window" "${first_tick_box[@]}" click 1
check "the click changes the window" wait_for_screen_change "$before"
screenshot "$screens/2-ready-first-row-unticked.png"

before=$(screen_digest)
press Return
alert=$(wait_for_window "Uninstall Glintwave?") || fail "Return does not open the alert"
check "the alert is drawn" wait_for_screen_change "$before"
screenshot "$screens/3-alert.png"
xdotool windowfocus --sync "$alert"
# The footer, whose buttons change with the outcome, tells when the window shows it.
footer=$(window_bottom "$window" 48)
before=$(screen_digest "$footer")
# The focus starts on the safe button; Tab moves it to "Uninstall" and Space presses it.
press Tab space
check "the alert closes" wait_until 60 window_gone "Uninstall Glintwave?"
check "the window shows the outcome" wait_for_screen_change "$before" "$footer"
screenshot "$screens/4-finished.png"

for path in "${system_components[@]}" "$settings"; do
  [ "$path" != "$first_row" ] || continue
  check "ticked component removed: $path" test ! -e "$path"
done
check "unticked component kept" test -f "$first_row/Contents/Info.plist"
check "user presets untouched" test "$(cat "$user_presets/Mine.preset")" = "my own preset"
check "Audio Unit presets untouched" test -f "$au_presets/Contents/Info.plist"
check "emptied vendor folder pruned" test ! -e "$(dirname "${component_path[factory-presets]}")"
check "emptied settings folder pruned" test ! -e "$(dirname "$settings")"

xdotool windowfocus --sync "$window"
press Return
wait_for_exit "$program_pid" 30 || fail "Close does not end the program"
check "the program ends normally (status $exit_status)" test "$exit_status" = 0
check "the program left its folder" test ! -e "$program_copy"
check "the program is in the Trash" test -f "$trash/files/glintwave-uninstaller"
check "the Trash records where it came from" \
  grep -qx "Path=$program_copy" "$trash/info/glintwave-uninstaller.trashinfo"
check "nothing lands in the working folder" test -z "$(ls -A "$working_folder")"

echo "run 2: nothing installed"
empty_machine
start_program
screenshot "$screens/5-not-found.png"
close_window "$window"
wait_for_exit "$program_pid" 30 || fail "closing the window does not end the program"
check "closing the window ends the program with status 0 (got $exit_status)" test "$exit_status" = 0
check "closing the window moves nothing" test -x "$program_copy"

echo "run 3: a Trash that cannot take the program"
empty_machine
install_component "$settings"
mkdir -p "$trash/files"
# Read-only even for root: the sandbox binds the system folders read-only.
ln -s /usr/share "$trash/info"
start_program
confirm_removal
check "the ticked component is removed" test ! -e "$settings"
close_after_a_failed_move "$screens/5b-trash-failed.png"
check "the program stays where it was" test -x "$program_copy"
check "the program is not in the Trash" test -z "$(ls -A "$trash/files")"
check "nothing lands in the working folder" test -z "$(ls -A "$working_folder")"

echo "run 4: a run with failures"
empty_machine
for path in "${component_path[vst3]}" "${component_path[au]}" "$settings"; do
  install_component "$path"
done
chown -R nobody: "$HOME" "$XDG_RUNTIME_DIR"
start_program setpriv --reuid=nobody --regid=nogroup --clear-groups
confirm_removal
screenshot "$screens/6-finished-with-failures.png"
check "the user's own component is removed" test ! -e "$settings"
check "the system components stay" test -d "${component_path[vst3]}" -a -d "${component_path[au]}"
press Return
wait_for_exit "$program_pid" 30 || fail "Close does not end the program"
check "the program ends normally (status $exit_status)" test "$exit_status" = 0
check "the program stays where it was" test -x "$program_copy"
check "nothing is put in the Trash" test ! -e "$trash"

# Root's again: a program run as root refuses to remove from a home folder of another user.
chown -R root: "$HOME" "$XDG_RUNTIME_DIR"

echo "run 5: Ctrl+Q and Ctrl+W, before a run, with the alert open and after a run without failures"
for stage in "before a run" "with the alert open" "after a run"; do
  for key in ctrl+q ctrl+w; do
    empty_machine
    install_component "$settings"
    start_program
    if [ "$stage" = "after a run" ]; then
      confirm_removal
      check "the ticked component is removed" test ! -e "$settings"
    fi
    if [ "$stage" = "with the alert open" ]; then
      press Return
      alert=$(wait_for_window "Uninstall Glintwave?") || fail "Return does not open the alert"
      xdotool windowfocus --sync "$alert"
    fi
    press "$key"
    wait_for_exit "$program_pid" 30 || fail "$key $stage does not end the program"
    check "$key $stage ends the program normally (status $exit_status)" test "$exit_status" = 0
    check "$key $stage leaves the program where it was" test -x "$program_copy"
    check "$key $stage puts nothing in the Trash" test ! -e "$trash"
    if [ "$stage" != "after a run" ]; then
      check "$key $stage removes nothing" test -d "$settings"
    fi
  done
done

echo "all end-to-end runs passed; screenshots in $screens"
