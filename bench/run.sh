#!/usr/bin/env bash
# Builds the program, the two yardsticks and the frame watcher, then runs the start-up benchmark
# inside the sandbox with every component installed (so the window lists all seven), on its own
# Xvfb and with its own session bus. Usage: bash bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glintwave-uninstaller first_frame bare_window text_window
exec bash tests/support/run-sandboxed.sh "$PWD" "$PWD/build" bash -c '
  source "$1/scripts/lib/components.sh"
  require_sandbox
  read_components "$2/src/app/glintwave-uninstaller"
  install_all_components
  exec dbus-run-session -- python3 "$1/bench/startup.py" "$2/bench/first_frame" \
    "$2/src/app/glintwave-uninstaller" "$2/bench/bare_window" "$2/bench/text_window" "$3"
' run "$PWD" "$PWD/build" "${1:-15}"
