#!/usr/bin/env bash
# Shows the program on a private Xvfb inside the sandbox, with every component installed in the
# sandbox's throwaway /Library and home folder, saves a screenshot of its window and closes it.
# Usage (through tests/support/run-sandboxed.sh): headless_run.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1 screenshot_file=$2
source "$(dirname "$0")/components.sh"
source "$(dirname "$0")/x_session.sh"
require_sandbox

read_components "$program"
install_all_components
trap stop_xvfb EXIT
start_xvfb
"$program" &
program_pid=$!
window=$(wait_for_window "Glintwave Uninstaller")
wait_for_first_paint
import -window "$window" "$screenshot_file"
close_window "$window"
wait_for_exit "$program_pid" 30
exit "$exit_status"
