#!/usr/bin/env bash
# Runs the whole removal as an ordinary user, with a stand-in pkexec in place of the real one:
# one authorisation request per run, the exact script handed over, and the outcomes that each
# answer of the dialog leads to. Runs inside run-sandboxed.sh.
# Usage: privileged_run_test.sh DRIVER
set -euo pipefail
driver=$1
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh"

user=65534
home=/home/tester
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

install_all() {
  install_components "$home"
  chown -R "$user:$user" /Library /home
  mkdir -p /tmp/pkexec && : >/tmp/pkexec/calls && chmod -R a+rwX /tmp/pkexec
}

run_as_user() {
  setpriv --reuid="$user" --regid="$user" --clear-groups env -i HOME="$home" "$driver" || true
}

check_one_call() {
  local mode=$1 calls
  calls=$(grep -c '^call ' /tmp/pkexec/calls || true)
  [ "$calls" = 1 ] || fail "$mode: pkexec was called $calls times"
  local expected
  expected=$(printf 'call 3\n/bin/sh\n--\n-c\n--\n%s\n--' "$all_privileged_script")
  [ "$(cat /tmp/pkexec/calls)" = "$expected" ] || fail "$mode: unexpected pkexec arguments: $(cat /tmp/pkexec/calls)"
}

expect_outcome() {
  local mode=$1 system=$2 output=$3
  local expected
  expected=$(printf '%s\n' \
    "VST3 plug-in	$system" "Audio Unit (AU)	$system" "AAX plug-in	$system" \
    "Factory presets	$system" "Settings & license	removed	" "User presets	removed	" \
    "Audio Unit presets	removed	")
  [ "$output" = "$expected" ] || fail "$mode: outcomes were:
$output
expected:
$expected"
}

# Every entry of the system folders, with its kind, size and modification time.
system_listing() {
  find /Library -printf '%p %y %s %T@\n' | sort
}

for mode in run dismiss fail killed; do
  install_all
  echo "$mode" >/tmp/pkexec/mode
  before=$(system_listing)
  output=$(run_as_user)
  check_one_call "$mode"
  case $mode in
    run)
      expect_outcome "$mode" "removed	" "$output"
      [ ! -e "/Library/Application Support/[Korvane] Ulmstead" ] || fail "run: vendor folder not pruned"
      ;;
    dismiss)
      expect_outcome "$mode" "error	Authorization cancelled" "$output"
      [ "$(system_listing)" = "$before" ] || fail "dismiss: system files touched"
      ;;
    fail)
      expect_outcome "$mode" "error	Not authorized." "$output"
      ;;
    killed)
      # The stand-in ran the first two lines before the signal: those components are gone.
      expected=$(printf '%s\n' \
        "VST3 plug-in	removed	" "Audio Unit (AU)	removed	" \
        "AAX plug-in	error	Removal failed (code 137)" \
        "Factory presets	error	Removal failed (code 137)" "Settings & license	removed	" \
        "User presets	removed	" "Audio Unit presets	removed	")
      [ "$output" = "$expected" ] || fail "killed: outcomes were:
$output"
      ;;
  esac
  [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "$mode: user vendor folder not pruned"
done

# The home folder as the platform gives it, in awkward spellings: the user's components go from
# there, and the privileged script is byte for byte the same.
for home in "/home/Jane Q Public/" "/home/[Korvane] \"Jane\" O'Brien \$(id) \\" \
  "/home/J$(printf '\303\274')rgen $(printf '\346\227\245\346\234\254')"; do
  install_all
  echo run >/tmp/pkexec/mode
  output=$(run_as_user)
  check_one_call "home $home"
  expect_outcome "home $home" "removed	" "$output"
  [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "home $home: user vendor folder not pruned"
done
home=/home/tester

# Nothing privileged selected: no authorisation is asked for at all.
install_all
rm -rf /Library/*
echo run >/tmp/pkexec/mode
output=$(run_as_user)
[ ! -s /tmp/pkexec/calls ] || fail "pkexec called without privileged targets"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "privileged run: all checks passed"
