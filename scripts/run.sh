#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on your display. Without a display
# it shows the program on a private X server instead, inside a sandbox whose /Library and home
# folder are throwaway folders holding every component, saves a screenshot of the window, says
# where, and ends; the machine's own home folder is never touched then.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/configure.sh
build_program

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

screenshot="$PWD/build/screenshot.png"
bash tests/support/run-sandboxed.sh "$PWD" "$PWD/build" \
  bash "$PWD/scripts/lib/headless_run.sh" "$program" "$screenshot"
echo "No display found: the program ran on a private X server; its window is in $screenshot"
