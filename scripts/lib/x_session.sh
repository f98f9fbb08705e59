# Helpers for driving the program on a private X server: start Xvfb on a free display, find and
# wait for windows, take screenshots, close windows as a window manager would. Every wait has a
# deadline. Source this file; it sets DISPLAY when the server starts.

x_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# start_xvfb [WIDTHxHEIGHT]: starts Xvfb with a screen of that size (1280x800 unless told) on the
# first free display, exports DISPLAY and starts watching what is drawn on it. The server listens
# only on its socket file under /tmp, not on the abstract socket namespace, which belongs to the
# network namespace: even outside a sandbox of its own it never takes another server's clients. It
# never resets: a server that resets when its last client leaves refuses a client that connects
# meanwhile, such as the program starting while a wait looks at the screen.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp -nolisten local -noreset \
    3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  read -r -t 30 number <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  wait_until 30 xdpyinfo >/dev/null 2>&1 || return 1
  start_screen_watch || { echo "cannot watch the screen" >&2; return 1; }
  empty_screen=$(screen_digest)
}

stop_xvfb() {
  if [ -n "${screen_watch_pid:-}" ]; then
    kill "$screen_watch_pid" 2>/dev/null || true
    wait "$screen_watch_pid" 2>/dev/null || true
    screen_watch_pid=
  fi
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# start_screen_watch: a coprocess that the server tells of every drawing on the screen
# (screen_watch.py), so that the waits below block on the server's events: they neither poll the
# screen nor guess how long a drawing takes, and cost nothing while the program is slow to draw.
start_screen_watch() {
  coproc screen_watcher { exec python3 "$x_session_dir/screen_watch.py"; }
  screen_watch_pid=$screen_watcher_PID
  local answer
  read -r -t 30 answer <&"${screen_watcher[0]}" && [ "$answer" = ready ]
}

# screen_watch COMMAND [SECONDS]: asks the watch (see screen_watch.py); succeeds when it answers
# that the mark is taken, that something was drawn, or that the drawing stopped.
screen_watch() {
  local answer
  echo "$*" >&"${screen_watcher[1]}" || return 1
  read -r answer <&"${screen_watcher[0]}" || return 1
  [ "$answer" = marked ] || [ "$answer" = drawn ] || [ "$answer" = quiet ]
}

# visible_window NAME: prints the id of a mapped window with exactly that name. xdotool's search
# matches no letter outside ASCII, such as the "é" and the no-break space of a French title: the
# search lets any run of them through, and the name as xdotool reads it decides.
visible_window() {
  local pattern id
  pattern=$(printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g' | LC_ALL=C sed 's/[\x80-\xff]\+/.*/g')
  for id in $(xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# wait_for_window NAME: waits until a window of that name is mapped and prints its id.
wait_for_window() {
  wait_until 30 visible_window "$1" >/dev/null || { echo "no window \"$1\"" >&2; return 1; }
  visible_window "$1"
}

window_gone() { ! visible_window "$1" >/dev/null; }

# grab_digest [GEOMETRY]: a digest of what the screen shows now, or of the part of it that
# GEOMETRY (WIDTHxHEIGHT+X+Y) names.
grab_digest() {
  local crop=()
  [ -z "${1:-}" ] || crop=(-crop "$1")
  import -window root "${crop[@]}" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# screen_digest [GEOMETRY]: a digest as grab_digest makes it, from which the next
# wait_for_screen_change counts the drawings.
screen_digest() {
  screen_watch mark
  grab_digest "${1:-}"
}

# wait_for_screen_change DIGEST [GEOMETRY]: waits until the screen, or the part that GEOMETRY
# names, differs from DIGEST: for the next drawing since screen_digest, for that drawing to end,
# and, when the screen still shows DIGEST, for the drawing after it; so a screenshot taken next
# shows a finished paint. Fails after a minute without a change, or after half a minute of
# drawing that does not end.
wait_for_screen_change() {
  local deadline=$((SECONDS + 60))
  screen_watch drawn 60 || return 1
  while true; do
    screen_watch quiet 30 || return 1
    screen_watch mark || return 1
    [ "$(grab_digest "${2:-}")" != "$1" ] && return 0
    ((SECONDS < deadline)) || return 1
    screen_watch drawn $((deadline - SECONDS)) || return 1
  done
}

# window_bottom WINDOW HEIGHT: the geometry of the bottom HEIGHT pixels of a window, for
# screen_digest and wait_for_screen_change.
window_bottom() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1") || return 1
  local WIDTH HEIGHT X Y
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  echo "${WIDTH}x${2}+${X}+$((Y + HEIGHT - $2))"
}

# wait_for_first_paint: waits until the screen shows more than it did when the server started.
wait_for_first_paint() { wait_for_screen_change "$empty_screen"; }

# screenshot FILE: saves the whole screen as a PNG, compressed quickly: a test takes many.
screenshot() { import -window root -define png:compression-level=1 "$1"; }

# close_window WINDOW: asks the window to close, as a window manager's close button does.
close_window() { python3 "$x_session_dir/close_window.py" "$1"; }

# wait_for_exit PID SECONDS: waits for a child of this shell to end and sets exit_status. Not
# to be called in a subshell, which cannot wait for this shell's children.
wait_for_exit() {
  wait_until "$2" sh -c "! kill -0 $1 2>/dev/null" || { echo "process $1 still runs" >&2; return 1; }
  exit_status=0
  wait "$1" || exit_status=$?
}
