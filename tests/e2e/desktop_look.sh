#!/usr/bin/env bash
# The real program as different desktops show it, inside the throwaway root of run-sandboxed.sh,
# on its own Xvfb, with a screenshot of every state in SCREENSHOT_FOLDER:
#   1. in German (LANG=de_DE.UTF-8, a locale that need not be generated): the window and the
#      alert carry German titles, and a run with failures, as an ordinary user who cannot remove
#      the system components, ends in German badges; Return then ends the program;
#   2. in English where the program does not speak the user's language (Italian), and with the C
#      locale whatever LANGUAGE asks for;
#   3. at twice the pixel density (QT_SCALE_FACTOR=2): the window is twice as large;
#   4. with the dark palette that a Plasma desktop in Breeze Dark gives every Qt program through
#      its kdeglobals file: the window is drawn on that palette's background, before and after
#      a run with failures;
#   5. in German and in French at 11 pt, GNOME's interface font size, which a Plasma desktop
#      gives every Qt program through the same file: the window is taller than at Qt's default
#      9 pt and keeps its width, and shows itself ready, the alert, a run with failures, a clean
#      run with its note on moving itself to the Trash, and nothing found;
#   6. in German at 14 pt, where the rows scroll, a run started with Return from the first focus:
#      the window keeps its size and its place from start to finish.
# Usage: desktop_look.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1 screens=$2
source "$(dirname "$0")/../../scripts/lib/components.sh"
source "$(dirname "$0")/../../scripts/lib/x_session.sh"
source "$(dirname "$0")/../../scripts/lib/checks.sh"
require_sandbox
read_components "$program"
settings=${component_path[settings]}

mkdir -p "$screens"
rm -f "$screens"/look-*.png
failure_screenshot=$screens/look-failure.png
trap stop_xvfb EXIT
# Tall enough for the window at twice the density.
start_xvfb 1920x1200

empty_machine() {
  find /Library "$HOME" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
}

# install_a_mix: two system components, which an ordinary user cannot remove, and the user's own
# settings, which go.
install_a_mix() {
  for path in "${component_path[vst3]}" "${component_path[au]}" "$settings"; do
    install_component "$path"
  done
}

# launch TITLE [ENVIRONMENT...]: starts a copy of the program (a run without failures may move
# it to the Trash) with the environment given, as the ordinary user nobody when RUN_AS_NOBODY is
# set; waits for its window, named TITLE, to be drawn. Sets program_pid and window.
launch() {
  local title=$1
  shift
  local folder
  folder=$(mktemp -d "$HOME/Downloads.XXXXXX")
  cp "$program" "$folder/glintwave-uninstaller"
  chmod 755 "$folder"
  # The home and runtime folders belong to whoever runs the program.
  local as=()
  if [ -n "${RUN_AS_NOBODY:-}" ]; then
    chown -R nobody: "$HOME" "$XDG_RUNTIME_DIR"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    chown -R "$(id -u):$(id -g)" "$HOME" "$XDG_RUNTIME_DIR"
  fi
  env "$@" "${as[@]}" "$folder/glintwave-uninstaller" &
  program_pid=$!
  window=$(wait_for_window "$title") || fail "no window titled \"$title\""
  wait_for_first_paint || fail "the window \"$title\" is never drawn"
  xdotool windowfocus --sync "$window"
}

# finish: closes the window and expects the program to end normally.
finish() {
  close_window "$window"
  wait_for_exit "$program_pid" 30 || fail "the program does not end"
  check "the program ends normally (status $exit_status)" test "$exit_status" = 0
}

press() { xdotool key --clearmodifiers "$@"; }

# close_with_return: after a run with failures, Return presses "Close", which ends the program.
close_with_return() {
  press Return
  wait_for_exit "$program_pid" 30 || fail "Return on \"Close\" does not end the program"
  check "the program ends normally (status $exit_status)" test "$exit_status" = 0
}

# confirm_removal ALERT_TITLE: Return opens the alert named ALERT_TITLE; Tab and Space confirm.
# Waits until the window shows the outcome.
confirm_removal() {
  local alert before
  before=$(screen_digest)
  press Return
  alert=$(wait_for_window "$1") || fail "Return does not open the alert \"$1\""
  wait_for_screen_change "$before" || fail "the alert is never drawn"
  screenshot "$screens/$2-alert.png"
  xdotool windowfocus --sync "$alert"
  # The footer, whose buttons change with the outcome, tells when the window shows it.
  local footer
  footer=$(window_bottom "$window" 48)
  before=$(screen_digest "$footer")
  press Tab space
  wait_until 60 window_gone "$1" || fail "the alert does not close"
  wait_for_screen_change "$before" "$footer" || fail "the window does not show the outcome"
  xdotool windowfocus --sync "$window"
}

# geometry: the window's size as WIDTHxHEIGHT and its position as X Y.
window_size() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }
window_position() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }

# colour_at X Y: the screen's colour at a point of the window, as RRGGBB.
colour_at() {
  local origin
  read -r -a origin <<<"$(window_position)"
  import -window root -crop "1x1+$((origin[0] + $1))+$((origin[1] + $2))" -depth 8 txt:- |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tail -n 1
}

english=(LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)

echo "1. German"
empty_machine
install_a_mix
RUN_AS_NOBODY=1 launch "Glintwave Uninstaller" \
  LANG=de_DE.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=
screenshot "$screens/look-de-ready.png"
confirm_removal "Glintwave deinstallieren?" look-de
screenshot "$screens/look-de-finished.png"
check "the user's own component is removed" test ! -e "$settings"
check "the system components stay" test -d "${component_path[vst3]}"
close_with_return

echo "2. English where the program does not speak the user's language"
empty_machine
install_a_mix
launch "Glintwave Uninstaller" LANG=it_IT.UTF-8 LANGUAGE=it:pt LC_ALL= LC_MESSAGES=
press Return
wait_for_window "Uninstall Glintwave?" >/dev/null || fail "no English alert for Italian"
screenshot "$screens/look-it-alert.png"
press Escape
wait_until 30 window_gone "Uninstall Glintwave?" || fail "Escape does not close the alert"
finish
launch "Glintwave Uninstaller" LANG=C LANGUAGE=de LC_ALL= LC_MESSAGES=
finish

echo "3. twice the pixel density"
empty_machine
install_all_components
launch "Glintwave Uninstaller" "${english[@]}"
single=$(window_size)
finish
RUN_AS_NOBODY=1 launch "Glintwave Uninstaller" "${english[@]}" QT_SCALE_FACTOR=2
screenshot "$screens/look-scale-2-ready.png"
double=$(window_size)
check "the window is twice as large at twice the density ($single, then $double)" \
  test "$double" = "$((2 * ${single%x*}))x$((2 * ${single#*x}))"
# Both badge symbols: the system components fail for an ordinary user, the user's own go.
confirm_removal "Uninstall Glintwave?" look-scale-2
screenshot "$screens/look-scale-2-finished.png"
close_with_return

echo "4. a dark palette from the desktop"
empty_machine
install_a_mix
mkdir -p "$HOME/.config"
cat >"$HOME/.config/kdeglobals" <<'COLOURS'
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=49,54,59
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
COLOURS
RUN_AS_NOBODY=1 launch "Glintwave Uninstaller" "${english[@]}" \
  XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$HOME/.config"
screenshot "$screens/look-dark-ready.png"
# Within the header's top margin, between the title and the select-all button.
background=$(colour_at 200 8)
check "the window is drawn on the desktop's dark background (got #$background)" \
  test "${background^^}" = 31363B
confirm_removal "Uninstall Glintwave?" look-dark
screenshot "$screens/look-dark-finished.png"
close_with_return

echo "5. German and French at 11 pt"
# interface_font POINTS: the desktop's interface font, DejaVu Sans at that size, for every Qt
# program started with the environment in "${plasma[@]}".
plasma=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$HOME/.config")
interface_font() {
  mkdir -p "$HOME/.config"
  printf '[General]\nfont=DejaVu Sans,%s,-1,5,50,0,0,0,0,0\n' "$1" >"$HOME/.config/kdeglobals"
}
width_of() { echo "${1%x*}"; }
height_of() { echo "${1#*x}"; }
for language in de_DE:"Glintwave deinstallieren?" fr_FR:"Désinstaller Glintwave ?"; do
  locale=(LANG=${language%%:*}.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES=)
  alert_title=${language#*:}
  shots=$screens/look-${language:0:2}-11pt

  empty_machine
  interface_font 9
  launch "Glintwave Uninstaller" "${locale[@]}" "${plasma[@]}"
  at_9=$(window_size)
  finish
  interface_font 11
  launch "Glintwave Uninstaller" "${locale[@]}" "${plasma[@]}"
  at_11=$(window_size)
  screenshot "$shots-not-found.png"
  check "the window at 11 pt is taller than at 9 pt ($at_9, then $at_11)" \
    test "$(height_of "$at_11")" -gt "$(height_of "$at_9")"
  check "the window keeps its width at 11 pt (got $at_11)" test "$(width_of "$at_11")" = 380
  finish

  install_a_mix
  RUN_AS_NOBODY=1 launch "Glintwave Uninstaller" "${locale[@]}" "${plasma[@]}"
  check "the window keeps its width at 11 pt" test "$(width_of "$(window_size)")" = 380
  screenshot "$shots-ready.png"
  confirm_removal "$alert_title" "${shots#"$screens"/}"
  screenshot "$shots-failure.png"
  close_with_return

  empty_machine
  install_a_mix
  interface_font 11
  launch "Glintwave Uninstaller" "${locale[@]}" "${plasma[@]}"
  confirm_removal "$alert_title" "${shots#"$screens"/}-clean"
  screenshot "$shots-clean.png"
  close_with_return
done

echo "6. German at 14 pt, a run started with Return from the first focus"
# The rows need more room than the list has, and the select-all button stands below the title;
# after the run the button is gone and the footer shows the note or nothing, and the window keeps
# its size and its place all the same.
empty_machine
install_all_components
interface_font 14
launch "Glintwave Uninstaller" LANG=de_DE.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= "${plasma[@]}"
size_before=$(window_size)
place_before=$(window_position)
screenshot "$screens/look-de-14pt-ready.png"
confirm_removal "Glintwave deinstallieren?" look-de-14pt
screenshot "$screens/look-de-14pt-clean.png"
check "the window keeps its size ($size_before, then $(window_size))" \
  test "$(window_size)" = "$size_before"
check "the window keeps its place ($place_before, then $(window_position))" \
  test "$(window_position)" = "$place_before"
close_with_return

echo "all desktop looks shown; screenshots in $screens"
