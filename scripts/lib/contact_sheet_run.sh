#!/usr/bin/env bash
# Shows the real program on a private Xvfb inside the sandbox in each language it speaks, at the
# desktop font sizes and on the palettes asked for, the way a Plasma desktop gives every Qt program
# its font and its colours (kdeglobals); for each, pictures of the window ready, of the alert, of
# a run with failures (the system components, which the ordinary user nobody cannot remove) and of
# a clean run (the user's own settings alone), then one contact sheet per palette.
# Usage (through tests/support/run-sandboxed.sh):
#   contact_sheet_run.sh PROGRAM FOLDER "LANGUAGES" "POINT SIZES" "PALETTES"
# with palettes among light, mid-grey and dark.
set -euo pipefail
program=$1 folder=$2
read -r -a languages <<<"$3"
read -r -a sizes <<<"$4"
read -r -a palettes <<<"$5"
source "$(dirname "$0")/components.sh"
source "$(dirname "$0")/x_session.sh"
require_sandbox
read_components "$program"
mkdir -p "$folder"
trap stop_xvfb EXIT
start_xvfb 1280x1024

# colours PALETTE: the Window, View, Button, Selection and Tooltip colour groups of a desktop
# theme, as "background foreground" pairs of R,G,B.
colours() {
  case $1 in
    light) echo "239,240,241 35,38,41" ;;
    mid-grey) echo "214,210,208 20,20,20" ;;
    dark) echo "49,54,59 239,240,241" ;;
  esac
}

# desktop PALETTE POINTS: the kdeglobals of a desktop with that palette and interface font.
desktop() {
  local background foreground
  read -r background foreground <<<"$(colours "$1")"
  mkdir -p "$HOME/.config"
  {
    printf '[General]\nfont=DejaVu Sans,%s,-1,5,50,0,0,0,0,0\n' "$2"
    for group in Window View Button Selection Tooltip; do
      printf '[Colors:%s]\nBackgroundNormal=%s\nForegroundNormal=%s\n' "$group" "$background" \
        "$foreground"
    done
  } >"$HOME/.config/kdeglobals"
}

locale_of() {
  case $1 in
    en) echo C.UTF-8 ;;
    *) echo "${1}_$(tr '[:lower:]' '[:upper:]' <<<"$1").UTF-8" ;;
  esac
}

empty_machine() {
  find /Library "$HOME" -mindepth 1 -maxdepth 1 -not -name .config -exec rm -rf {} +
}

# shoot LANGUAGE STEM INSTALL...: starts a copy of the program as nobody over the components
# given, saves the ready window, Return, the alert, Tab and Space, the finished window, and ends it.
shoot() {
  local language=$1 stem=$2
  shift 2
  empty_machine
  for name in "$@"; do
    install_component "${component_path[$name]}"
  done
  local copy
  copy=$(mktemp -d "$HOME/Downloads.XXXXXX")
  cp "$program" "$copy/glintwave-uninstaller"
  chmod 755 "$copy"
  chown -R nobody: "$HOME" "$XDG_RUNTIME_DIR"
  env LANG="$(locale_of "$language")" LANGUAGE="$language" LC_ALL= LC_MESSAGES= \
    XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$HOME/.config" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$copy/glintwave-uninstaller" &
  local pid=$!
  local window
  window=$(wait_for_window "Glintwave Uninstaller") || return 1
  wait_for_first_paint
  xdotool windowfocus --sync "$window"
  import -window "$window" "$stem-ready.png"
  local before
  before=$(screen_digest)
  xdotool key --clearmodifiers Return
  wait_for_screen_change "$before"
  local alert
  alert=$(xdotool search --onlyvisible --classname glintwave-uninstaller | grep -vx "$window" |
    head -n 1)
  [ -z "$alert" ] || import -window "$alert" "$stem-alert.png"
  [ -z "$alert" ] || xdotool windowfocus --sync "$alert"
  # The footer, whose buttons change with the outcome, tells when the window shows it.
  local footer
  footer=$(window_bottom "$window" 48)
  before=$(screen_digest "$footer")
  xdotool key --clearmodifiers Tab space
  wait_for_screen_change "$before" "$footer"
  # The pointer's and the keyboard's tool-tips are not part of the window's picture.
  import -window "$window" "$stem-finished.png"
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+q
  wait_for_exit "$pid" 30
}

for palette in "${palettes[@]}"; do
  for language in "${languages[@]}"; do
    for points in "${sizes[@]}"; do
      desktop "$palette" "$points"
      stem="$folder/$palette-$language-${points}pt"
      # A picture that could not be taken leaves its place on the sheet empty, and says so.
      shoot "$language" "$stem-failing" vst3 au settings || echo "no run with failures" >&2
      shoot "$language" "$stem-clean" settings || echo "no clean run" >&2
      echo "$palette, $language, $points pt"
    done
  done
  pictures=()
  for language in "${languages[@]}"; do
    for points in "${sizes[@]}"; do
      stem="$folder/$palette-$language-${points}pt"
      for shot in failing-ready failing-alert failing-finished clean-finished; do
        [ -f "$stem-$shot.png" ] && pictures+=(-label "$language $points pt $shot" "$stem-$shot.png")
      done
    done
  done
  montage "${pictures[@]}" -tile 4x -geometry +6+6 -font DejaVu-Sans -pointsize 12 "$folder/sheet-$palette.png"
  echo "contact sheet: $folder/sheet-$palette.png"
done
