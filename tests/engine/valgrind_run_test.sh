#!/usr/bin/env bash
# Runs the whole removal of a fully installed machine under Valgrind's memcheck, as root, so the
# privileged batch runs through the real shell bridge too: every component must end removed, with
# no memory error and no definite leak. Runs inside run-sandboxed.sh.
# Usage: valgrind_run_test.sh DRIVER
set -euo pipefail
driver=$1
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh" "$driver"

install_components "$HOME"
status=0
output=$(valgrind --quiet --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 "$driver") || status=$?
echo "$output"
if [ "$status" -eq 99 ]; then
  echo "FAIL: memcheck reported errors" >&2
  exit 1
fi
removed=$(grep -c "	removed	" <<<"$output" || true)
if [ "$status" -ne 0 ] || [ "$removed" -ne ${#component_names[@]} ]; then
  echo "FAIL: driver exited with $status and removed $removed of ${#component_names[@]} components" >&2
  exit 1
fi
echo "memcheck: no errors, no definite leaks"
