#!/usr/bin/env bash
# Runs the privileged helper as root inside run-sandboxed.sh, with a stand-in grep that records
# its environment: scripts the program composes run, with a fixed environment whatever the
# caller's; every near miss is refused with the helper's own status, and nothing of it runs.
# Usage: privileged_helper_test.sh HELPER
set -uo pipefail
helper=$1
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh"

home=/home/tester
refused_status=65
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mapfile -t line <<<"$full_admin_script"
vst3=/Library/Audio/Plug-Ins/VST3/Glintwave.vst3
component=/Library/Audio/Plug-Ins/Components/Glintwave.component

# Two of the fifteen scripts the program composes; the caller's environment is a desktop's.
install_components "$home"
rm -f /tmp/grep-environment
env -i LANG=C.UTF-8 LC_CTYPE=C.UTF-8 DISPLAY=:0 XAUTHORITY=/home/tester/.Xauthority \
  HOME=/root PATH=/tmp:/usr/bin:/bin IFS=/ "$helper" "${line[0]}" 2>/tmp/helper-errors
status=$?
[ "$status" = 0 ] || fail "the VST3 alone: status $status: $(cat /tmp/helper-errors)"
[ ! -e "$vst3" ] || fail "the VST3 alone: not removed"
[ -e "$component" ] || fail "the VST3 alone: the Audio Unit went too"

install_components "$home"
env -i LANG=C.UTF-8 LC_CTYPE=C.UTF-8 DISPLAY=:0 XAUTHORITY=/home/tester/.Xauthority \
  HOME=/root PATH=/tmp:/usr/bin:/bin IFS=/ "$helper" "$full_admin_script" 2>/tmp/helper-errors
status=$?
[ "$status" = 0 ] || fail "all four: status $status: $(cat /tmp/helper-errors)"
for path in "$vst3" "$component" "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin" \
  "/Library/Application Support/[Korvane] Ulmstead"; do
  [ ! -e "$path" ] || fail "all four: $path left behind"
done
[ -e "$home/Library/Application Support/Korvane Ulmstead/Glintwave" ] ||
  fail "all four: a user component went too"
# The shell sets PWD itself; everything else comes from the helper.
environment=$(sed '/^PWD=/d' /tmp/grep-environment 2>/dev/null | sort)
[ "$environment" = "LC_ALL=C
PATH=/usr/sbin:/usr/bin:/sbin:/bin" ] || fail "the shell's environment was:
$environment"

# Near misses of the program's scripts, each refused before anything runs.
refused=(
  "reordered items" "${line[1]}
${line[0]}"
  "a duplicated line" "${line[0]}
${line[0]}"
  "a trailing line feed" "$full_admin_script
"
  "an empty script" ""
  "an extra line" "$full_admin_script
touch /tmp/ran"
  "a prune line without its removal line" "${line[4]}"
  "a component in the home folder" \
  "/bin/rm -rf '$home/Library/Application Support/Korvane Ulmstead/Glintwave'"
  "line ends of carriage return and line feed" "${line[0]}"$'\r\n'"${line[1]}"
)
check_refused() {
  local case=$1 status before
  shift
  install_components "$home"
  rm -f /tmp/grep-environment /tmp/ran
  before=$(listing /Library /home)
  "$helper" "$@" 2>/tmp/helper-errors >/dev/null
  status=$?
  [ "$status" = "$refused_status" ] || fail "$case: status $status"
  [[ $(cat /tmp/helper-errors) == "remove-system-components: refused: "*"; nothing was run" ]] ||
    fail "$case: message was: $(cat /tmp/helper-errors)"
  [ "$(listing /Library /home)" = "$before" ] || fail "$case: files changed"
  [ ! -e /tmp/ran ] && [ ! -e /tmp/grep-environment ] || fail "$case: part of the script ran"
}
for ((i = 0; i < ${#refused[@]}; i += 2)); do
  check_refused "${refused[i]}" "${refused[i + 1]}"
done
check_refused "no script"
check_refused "a second argument" "${line[0]}" "touch /tmp/ran"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "privileged helper: all checks passed"
