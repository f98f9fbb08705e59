#!/usr/bin/env bash
# Remakes the README's picture of the window, docs/screenshot.png, from the real program: builds
# it, shows it in English on a private Xvfb inside the sandbox, whose /Library and home folder are
# throwaway folders holding every component, and saves its window as it is first drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/configure.sh
build_program
screenshot="$PWD/docs/screenshot.png"
fresh="$PWD/build/screenshot-fresh.png"

# The same picture whatever the language and the desktop of whoever remakes it.
env -u LANGUAGE -u LC_MESSAGES -u XDG_CURRENT_DESKTOP -u XDG_CONFIG_HOME -u QT_SCALE_FACTOR \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  bash tests/support/run-sandboxed.sh "$PWD" "$PWD/build" \
  bash "$PWD/scripts/lib/headless_run.sh" "$program" "$fresh"
# Only the picture's pixels count: a picture that shows the same window is left as it was, so
# remaking it changes nothing in the repository.
if [ -f "$screenshot" ] && compare -metric AE "$screenshot" "$fresh" null: 2>/dev/null; then
  rm "$fresh"
  echo "$screenshot shows the window as it is"
else
  # Without the times ImageMagick writes into it, so the file follows the pixels alone.
  convert "$fresh" -strip "$screenshot"
  rm "$fresh"
  echo "remade $screenshot"
fi
