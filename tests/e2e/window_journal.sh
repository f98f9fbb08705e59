#!/usr/bin/env bash
# One removal from the real window, inside the throwaway root of run-sandboxed.sh with a journal
# socket of the test's own (--journal): every component installed, the default ticks confirmed
# from the keyboard; each component removed has its entry, from the window, with what it freed,
# the run has one, and the two preset collections left unticked have none.
# Usage: window_journal.sh PROGRAM SCREENSHOT_FOLDER JOURNAL_FOLDER
set -euo pipefail
program=$1 screens=$2 journal_folder=$3
source "$(dirname "$0")/driving.sh"
start_session

entries=$(mktemp)
python3 "$(dirname "$0")/../support/journal_socket.py" "$journal_folder" "$entries" &
recorder=$!
trap 'kill $recorder 2>/dev/null; stop_xvfb' EXIT
check "the journal socket is there" wait_until 30 test -S "$journal_folder/socket"

empty_machine
install_all_components
# What each component takes, as du counts it, before the window removes it.
declare -A before
for name in "${component_names[@]}"; do
  before[$name]=$(du -s -B1 -- "${component_path[$name]}" | cut -f1)
done
start_program
confirm_removal
screenshot "$screens/window-journal-finished.png"

run_id=ca33de738fdb445c94dbb2851e7f134d
check "the run is on record" wait_until 30 grep -q "$run_id" "$entries"
expected=$(for name in "${component_names[@]}"; do
  case $name in user-presets | au-presets) continue ;; esac
  printf '%s %s\n' "$name" "${before[$name]}"
done)
python3 - "$entries" "$expected" <<'PYTHON' || fail "the window's entries are not as expected"
import json
import sys

entries = [json.loads(line) for line in open(sys.argv[1])]
expected = dict(line.split() for line in sys.argv[2].splitlines())
components = [e for e in entries if e["MESSAGE_ID"] == ["15bdb0c783b640db99480e297f0dc887"]]
runs = [e for e in entries if e["MESSAGE_ID"] == ["ca33de738fdb445c94dbb2851e7f134d"]]
got = {e["GLINTWAVE_COMPONENT"][0]: e for e in components}
problems = []
if len(components) != len(got) or set(got) != set(expected):
    problems.append(f"entries for {sorted(got)}, expected {sorted(expected)}")
for name, entry in got.items():
    want = {"GLINTWAVE_OUTCOME": ["removed"], "GLINTWAVE_FRONT_END": ["window"],
            "GLINTWAVE_FREED_BYTES": [expected.get(name)], "GLINTWAVE_REQUESTER": ["root"]}
    for field, value in want.items():
        if entry.get(field) != value:
            problems.append(f"{name}: {field} is {entry.get(field)}, expected {value}")
total = str(sum(int(size) for size in expected.values()))
if len(runs) != 1 or runs[0].get("GLINTWAVE_REMOVED") != [str(len(expected))] or \
        runs[0].get("GLINTWAVE_FREED_BYTES") != [total] or \
        runs[0].get("GLINTWAVE_FRONT_END") != ["window"]:
    problems.append(f"run entries {runs}, expected {len(expected)} removed, {total} freed")
if runs and {e["GLINTWAVE_RUN"][0] for e in entries} != {runs[0]["GLINTWAVE_RUN"][0]}:
    problems.append("the entries do not share the run's identifier")
for problem in problems:
    print(f"FAIL: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

xdotool windowfocus --sync "$window"
press Return
wait_for_exit "$program_pid" 30 || fail "Close does not end the program"
echo "the window's removal is on record; screenshot in $screens"
