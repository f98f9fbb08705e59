#!/usr/bin/env bash
# Builds the probed program and the minimal window, then runs the start-up benchmark inside the
# sandbox under its own Xvfb. Usage: bash bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glintwave-uninstaller-probed minimal-window-probed
exec bash tests/support/run-sandboxed.sh "$PWD" "$PWD/build" python3 "$PWD/bench/startup.py" \
  "$PWD/build/bench/glintwave-uninstaller-probed" "$PWD/build/bench/minimal-window-probed" \
  "${1:-15}"
