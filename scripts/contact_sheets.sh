#!/usr/bin/env bash
# Contact sheets of the real window in build/contact-sheets/, one per palette (light, mid-grey,
# dark): each language at each desktop font size, ready, with its alert, after a run with failures
# and after a clean run (see scripts/lib/contact_sheet_run.sh). Inside the sandbox, on a private
# Xvfb; your own home folder is not touched.
# Usage: contact_sheets.sh [LANGUAGES [POINT_SIZES [PALETTES]]]
#   (unless told: "en de fr es ja", "9 10 11 12 13 14", "light mid-grey dark")
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/configure.sh
build_program
bash tests/support/run-sandboxed.sh "$PWD" "$PWD/build" \
  bash "$PWD/scripts/lib/contact_sheet_run.sh" "$program" \
  "$PWD/build/contact-sheets" "${1:-en de fr es ja}" "${2:-9 10 11 12 13 14}" \
  "${3:-light mid-grey dark}"
