#!/usr/bin/env bash
# The real program on a real Wayland compositor: sway, headless, run by an ordinary user inside
# the throwaway root of run-sandboxed.sh (sway refuses root). The program starts twice, with the
# environment of a sway session (natively) and of a GNOME session (through sway's XWayland), and
# each time the compositor's own tree says what the user gets:
#   - the window: its title, its application ID (natively), floating, of a fixed size that a
#     resize request cannot change, centred on the output, framed by the compositor;
#   - the alert that Return opens: a child of the window (xdg_toplevel.set_parent natively,
#     WM_TRANSIENT_FOR and a modal state through XWayland), floating over the window; when the
#     window is focused again the alert takes the focus back;
#   - a screenshot of the window (grim) that matches the window on Xvfb.
# Screenshots and tree excerpts land in SCREENSHOT_FOLDER.
# Usage: wayland_session.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1 screens=$2
source "$(dirname "$0")/../../scripts/lib/components.sh"
source "$(dirname "$0")/../../scripts/lib/x_session.sh"
source "$(dirname "$0")/../../scripts/lib/checks.sh"
require_sandbox
read_components "$program"
mkdir -p "$screens"
rm -f "$screens"/*.png "$screens"/*.json

app_id=com.korvaneulmstead.GlintwaveUninstaller
title="Glintwave Uninstaller"
alert_title="Uninstall Glintwave?"
output_size=(1280 800)

# Everything below runs as the ordinary user nobody, who owns the home and runtime folders; the
# sandbox's fresh /tmp and /dev/shm (for the compositor's shared buffers) are opened to all.
chmod 1777 /tmp /dev/shm
mkdir -p -m 1777 /tmp/.X11-unix
install_component "${component_path[settings]}"
chown -R nobody: "$HOME" "$XDG_RUNTIME_DIR"
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
copy=$(mktemp -d)/glintwave-uninstaller
cp "$program" "$copy"
chmod 755 "$(dirname "$copy")" "$copy"

stop_program() {
  [ -n "${program_pid:-}" ] || return 0
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

stop_sway() {
  [ -n "${sway_pid:-}" ] || return 0
  kill "$sway_pid" 2>/dev/null || true
  wait "$sway_pid" 2>/dev/null || true
  sway_pid=
}
trap 'stop_program; stop_sway; stop_xvfb' EXIT

echo "the look on Xvfb"
start_xvfb "${output_size[0]}x${output_size[1]}"
"${as_user[@]}" env DISPLAY="$DISPLAY" "$copy" &
program_pid=$!
window=$(wait_for_window "$title") || fail "no window on Xvfb"
wait_for_first_paint || fail "the window is never drawn on Xvfb"
import -window "$window" "$screens/xvfb-window.png"
stop_program
stop_xvfb

echo "sway, headless"
config=$(mktemp)
# A desktop's own setting: a program's request to be focused is granted, so the alert can take the
# focus back from its window (sway's default marks the alert urgent instead).
printf '%s\n' "output HEADLESS-1 mode ${output_size[0]}x${output_size[1]}" "xwayland enable" \
  "focus_on_window_activation focus" >"$config"
chmod 644 "$config"
"${as_user[@]}" env -i HOME="$HOME" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$config" >"$screens/sway.log" 2>&1 &
sway_pid=$!
sway_socket() { compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock"; }
wait_until 30 sway_socket >/dev/null || fail "sway does not start"
SWAYSOCK=$(sway_socket)
wait_until 30 test -S "$XDG_RUNTIME_DIR/wayland-1" || fail "sway opens no Wayland socket"
wait_until 30 compgen -G "/tmp/.X11-unix/X*" >/dev/null || fail "sway opens no XWayland socket"
xwayland_display=:$(basename "$(compgen -G "/tmp/.X11-unix/X*" | head -n 1)" | tr -d X)
session=(env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$SWAYSOCK")

sway_msg() { "${as_user[@]}" "${session[@]}" swaymsg "$@"; }
# node NAME: the tree's floating node of that name, as JSON.
node() {
  sway_msg -t get_tree | jq -ce --arg name "$1" \
    '[.. | objects | select(.type == "floating_con" and .name == $name)] | first // empty'
}
has_node() { node "$1" >/dev/null; }
no_node() { ! has_node "$1"; }
field() { jq -r "$2" <<<"$1"; }
is_focused() { [ "$(field "$(node "$1")" .focused)" = true ]; }
# press KEY: a real key event through the compositor's virtual keyboard; the keyboard is given a
# moment to reach the window before the key.
press() { "${as_user[@]}" "${session[@]}" wtype -s 500 -k "$1" -s 200; }
# x_client COMMAND...: an X client of XWayland's, which lets in its own user's clients.
x_client() { "${as_user[@]}" env DISPLAY="$xwayland_display" "$@"; }
grab() { "${as_user[@]}" "${session[@]}" grim ${2:+-g "$2"} - >"$1"; }
# content_geometry NODE: the window's own area on the output, as grim takes it.
content_geometry() {
  field "$1" '"\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y) \(.window_rect.width)x\(.window_rect.height)"'
}

# run_in_session PATH DESKTOP SHELL: starts the program as a session of DESKTOP starts it, and
# checks what sway shows.
run_in_session() {
  local path=$1 desktop=$2 shell=$3
  echo "$path: the environment of a $desktop session"
  "${as_user[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" HOME="$HOME" XDG_SESSION_TYPE=wayland \
    XDG_CURRENT_DESKTOP="$desktop" WAYLAND_DISPLAY=wayland-1 DISPLAY="$xwayland_display" \
    WAYLAND_DEBUG=client "$copy" 2>"$screens/$path-protocol.log" &
  program_pid=$!
  wait_until 30 has_node "$title" || fail "$path: no window in sway's tree"
  # Drawn once the window has its size and something on it.
  sleep 1
  local window
  window=$(node "$title")
  check "$path: through $shell" test "$(field "$window" .shell)" = "$shell"
  if [ "$shell" = xdg_shell ]; then
    check "$path: app_id is the desktop entry's" test "$(field "$window" .app_id)" = "$app_id"
    check "$path: the compositor draws the frame" \
      grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$screens/$path-protocol.log"
    check "$path: the fixed size reaches the compositor as minimum and maximum" \
      grep -qE 'set_min_size\(380, ([0-9]+)\).*' "$screens/$path-protocol.log"
  fi
  check "$path: framed with a title bar" test "$(field "$window" .border)" = normal
  check "$path: 380 wide" test "$(field "$window" .window_rect.width)" = 380
  local height centre_x centre_y
  height=$(field "$window" .window_rect.height)
  centre_x=$(field "$window" '.rect.x + .rect.width / 2 | floor')
  centre_y=$(field "$window" '.rect.y + .rect.height / 2 | floor')
  check "$path: centred across ($centre_x)" test $((centre_x - output_size[0] / 2)) -le 2 -a \
    $((output_size[0] / 2 - centre_x)) -le 2
  check "$path: centred down ($centre_y)" test $((centre_y - output_size[1] / 2)) -le 16 -a \
    $((output_size[1] / 2 - centre_y)) -le 16

  grab "$screens/$path-window.png" "$(content_geometry "$window")"
  local differing
  differing=$(compare -metric AE -fuzz 5% "$screens/$path-window.png" "$screens/xvfb-window.png" \
    null: 2>&1 || true)
  check "$path: drawn as on Xvfb ($differing pixels differ)" test "${differing%%.*}" -le 200 2>/dev/null

  press Return
  wait_until 30 has_node "$alert_title" || fail "$path: Return opens no alert"
  sleep 1
  local alert
  alert=$(node "$alert_title")
  window=$(node "$title")
  check "$path: the alert has the focus" test "$(field "$alert" .focused)" = true
  check "$path: the alert floats over the window" jq -e --argjson w "$window" \
    '.rect.x >= $w.rect.x and .rect.y >= $w.rect.y and
     .rect.x + .rect.width <= $w.rect.x + $w.rect.width and
     .rect.y + .rect.height <= $w.rect.y + $w.rect.height' <<<"$alert" >/dev/null
  if [ "$shell" = xdg_shell ]; then
    check "$path: the alert is the window's child" \
      grep -qE 'xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)' "$screens/$path-protocol.log"
  else
    local alert_id
    alert_id=$(x_client xdotool search --name "^Uninstall Glintwave\\?\$" | head -n 1)
    check "$path: the alert is transient for the window" \
      grep -q 'window id' <(x_client xprop -id "$alert_id" WM_TRANSIENT_FOR)
    check "$path: the alert is modal" \
      grep -q _NET_WM_STATE_MODAL <(x_client xprop -id "$alert_id" _NET_WM_STATE)
  fi
  grab "$screens/$path-alert.png"
  jq '{name, app_id, shell, type, focused, urgent, border, rect, window_rect}' <<<"$window" \
    >"$screens/$path-tree.json"
  jq '{name, app_id, shell, type, focused, urgent, border, rect, window_rect}' <<<"$alert" \
    >>"$screens/$path-tree.json"

  sway_msg "[con_id=$(field "$window" .id)]" focus >/dev/null
  check "$path: the alert takes the focus back from its window" \
    wait_until 10 is_focused "$alert_title"
  # The compositor may make the frame larger; the window itself keeps its size.
  sway_msg "[con_id=$(field "$window" .id)]" resize set 600 700 >/dev/null
  sleep 0.5
  window=$(node "$title")
  check "$path: a resize leaves the window's size as it was" \
    test "$(field "$window" '"\(.geometry.width)x\(.geometry.height)"')" = "380x$height"
  stop_program
  wait_until 30 no_node "$title" || fail "$path: the window stays after the program ends"
}

run_in_session native sway xdg_shell
run_in_session xwayland GNOME xwayland
echo "PASS"
