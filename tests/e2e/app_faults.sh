#!/usr/bin/env bash
# The real program under faults, inside the throwaway root of run-sandboxed.sh, on its own Xvfb,
# driven by real key and mouse events:
#   1. the program lies on a read-only mount (a file system of its own, and a read-only view of
#      the home folder's): after a clean run "Close" brings a note that the move to the Trash
#      failed, OK ends the program, it stays where it was and nothing reaches any Trash;
#   2. a run with failures, one privileged and one user-level, each in a folder shown read-only
#      (nothing may be mounted inside a component: the root side refuses that): the failed rows
#      show their reason when hovered, and "Close" ends the program at once without moving
#      anything;
#   3. "Close" pressed twice while the Trash is still busy with the first press (every rename the
#      program makes is held back by strace): one normal exit, the program in the Trash once.
# Usage: app_faults.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1 screens=$2
source "$(dirname "$0")/driving.sh"
start_session
# The mounts made below vanish with the sandbox; each run releases its own before the next one
# empties the machine.
mounts=()

settings=${component_path[settings]}
vst3=${component_path[vst3]}

# read_only_volume FOLDER: a small file system of its own at FOLDER, to be made read-only later.
read_only_volume() {
  mkdir -p "$1"
  mount -t tmpfs -o size=256m tmpfs "$1"
  mounts+=("$1")
}
# read_only_view FOLDER: FOLDER shown through a bind mount of itself, to be made read-only later;
# it stays on the home folder's file system.
read_only_view() {
  mkdir -p "$1"
  mount --bind "$1" "$1"
  mounts+=("$1")
}
# make_read_only FOLDER: remounts a mount made above read-only, for root too.
make_read_only() {
  mount -o remount,ro,bind "$1"
  if touch "$1/.probe" 2>/dev/null; then
    fail "$1 is still writable"
  fi
}
release_mounts() {
  local mount
  for mount in "${mounts[@]}"; do
    umount "$mount"
  done
  mounts=()
}

# trash_entries: every entry anywhere in the home Trash's files/ and info/ folders.
trash_entries() { find "$trash/files" "$trash/info" -mindepth 1 2>/dev/null | sort; }

# The badges stand at the trailing edge of their rows, at the height of the row's title; on the
# default fonts the first one is 88 below the window's top and the rows are 47 apart.
badge_position() { echo 340 $((88 + 47 * $1)); }

# hover_badge ROW REASON: rests the pointer on the row's badge, as a person would. With REASON
# "shown" a tool-tip must open; with "none" none may open in a few seconds, well beyond the
# tool-tip's delay.
hover_badge() {
  check "no tool-tip is left open" wait_until 30 program_windows_are 1
  local x y
  read -r x y <<<"$(badge_position "$1")"
  # The tool-tip follows the pointer's motion inside the window, not its arrival there.
  xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 \
    mousemove --window "$window" $((x + 2)) "$y"
  if [ "$2" = shown ]; then
    check "row $1 shows its reason" wait_until 30 program_windows_are 2
    screenshot "$screens/2-reason-of-row-$1.png"
  else
    sleep 3
    check "row $1 has no reason to show" program_windows_are 1
  fi
  xdotool mousemove 0 0
}

# footer_note_shown: whether anything is drawn in the footer between "Quit" (shown before the
# run) and "Close", where the note that the program moves itself to the Trash stands after a run
# without failures (its text is checked by the widget tests).
footer_note_shown() {
  local height colours
  height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
  colours=$(import -window "$window" -crop "80x20+130+$((height - 38))" +repage png:- |
    convert png:- -format %k info:)
  [ "$colours" -gt 1 ]
}
footer_note_absent() { ! footer_note_shown; }
gone() { [ ! -e "$1" ]; }

# Close ends the program within a bounded time and with status 0, with no note in between.
close_ends_the_program() {
  press Return
  wait_for_exit "$program_pid" 30 || fail "Close does not end the program"
  check "the program ends normally (status $exit_status)" test "$exit_status" = 0
}

for layout in volume view; do
  echo "run 1 ($layout): the program on a read-only mount"
  empty_machine
  install_component "$settings"
  folder="$HOME/ReadOnly-$layout"
  "read_only_$layout" "$folder"
  place_program "$folder"
  make_read_only "$folder"
  launch_program
  confirm_removal
  check "the ticked component is removed" wait_until 30 gone "$settings"
  check "the footer says the program moves itself to the Trash" wait_until 30 footer_note_shown
  close_after_a_failed_move "$screens/0-$layout-trash-failed.png"
  check "the program stays where it was" cmp -s "$program" "$program_copy"
  check "nothing reaches the home Trash" test -z "$(trash_entries)"
  check "no Trash is made beside the program" test -z "$(find "$HOME" -name '.Trash*' -print)"
  check "nothing lands in the working folder" test -z "$(ls -A "$working_folder")"
  release_mounts
done

echo "run 2: a run with failures"
empty_machine
install_all_components
for component in "$vst3" "$settings"; do
  mkdir -p "$component/Contents/Locked"
  echo "kept" >"$component/Contents/Locked/file"
  read_only_view "$(dirname "$component")"
  make_read_only "$(dirname "$component")"
done
start_program
confirm_removal
for path in "${system_components[@]}"; do
  [ "$path" != "$vst3" ] || continue
  check "the other ticked components are removed: $path" wait_until 30 gone "$path"
done
check "the locked system component stays" test -f "$vst3/Contents/Locked/file"
check "the locked user component stays" test -f "$settings/Contents/Locked/file"
screenshot "$screens/1-finished-with-failures.png"
hover_badge 0 shown
hover_badge 4 shown
hover_badge 1 none
check "the footer makes no promise of a move" footer_note_absent
xdotool windowfocus --sync "$window"
# The keyboard reaches the same reasons: from "Close", Tab stops on each failed badge, whose
# reason opens while it holds the focus (after the key is released) and closes as it moves on.
check "no reason opens unasked" wait_until 30 program_windows_are 1
xdotool key --clearmodifiers Tab
check "Tab opens the reason of row 0" wait_until 30 program_windows_are 2
screenshot "$screens/3-reason-of-row-0-by-keyboard.png"
xdotool key --clearmodifiers Tab
check "Tab opens the reason of row 4" wait_until 30 program_windows_are 2
xdotool key --clearmodifiers Tab
check "the reason closes when the focus moves on to Close" wait_until 30 program_windows_are 1
close_ends_the_program
check "the program stays where it was" test -x "$program_copy"
check "nothing is put in the Trash" test ! -e "$trash"
release_mounts

echo "run 3: Close pressed twice while the Trash is busy"
empty_machine
install_component "$settings"
renames=rename,renameat,renameat2
log=$(mktemp -d)/moves
# Every rename waits a second before it starts: the Trash writes its record through one and
# moves the program with another, so the first press is answered two seconds later at the
# earliest. strace ends with the program's own status.
start_program strace -qq -ff -o "$log" --seccomp-bpf -e trace=$renames \
  -e inject=$renames:delay_enter=1000000
confirm_removal
check "the ticked component is removed" wait_until 30 gone "$settings"
xdotool key --clearmodifiers --delay 300 Return Return
wait_for_exit "$program_pid" 60 || fail "Close does not end the program"
check "the program ends normally (status $exit_status)" test "$exit_status" = 0
cat "$log".*
moves=$(cat "$log".* | grep -F "\"$program_copy\"" || true)
check "each press asks for a move" test "$(grep -c . <<<"$moves")" = 2
check "one move succeeds" test "$(grep -c ') = 0 ' <<<"$moves")" = 1
check "the program left its folder" test ! -e "$program_copy"
check "the program is in the Trash once, with one record" test "$(trash_entries)" = \
  "$(printf '%s\n' "$trash/files/glintwave-uninstaller" "$trash/info/glintwave-uninstaller.trashinfo")"
check "the record says where it came from" \
  grep -qx "Path=$program_copy" "$trash/info/glintwave-uninstaller.trashinfo"
check "nothing lands in the working folder" test -z "$(ls -A "$working_folder")"

echo "all fault runs passed; screenshots in $screens"
