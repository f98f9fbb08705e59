#!/usr/bin/env bash
# Runs the whole removal as an ordinary user, with a stand-in pkexec in place of the real one:
# one authorisation request per run, the exact script handed over, and the outcomes that each
# answer of the dialog leads to. Runs inside run-sandboxed.sh.
# Usage: privileged_run_test.sh DRIVER
set -euo pipefail
driver=$1
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }

user=65534
home=/home/tester
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

install_all() {
  rm -rf /Library/* "$home"/* "$home"/.[!.]* 2>/dev/null || true
  local path
  for path in \
    "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3" \
    "/Library/Audio/Plug-Ins/Components/Glintwave.component" \
    "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin" \
    "/Library/Application Support/[Korvane] Ulmstead/Glintwave" \
    "$home/Library/Application Support/Korvane Ulmstead/Glintwave" \
    "$home/Documents/[Korvane] Ulmstead/Presets/Glintwave" \
    "$home/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave"; do
    mkdir -p "$path/Contents"
    echo data >"$path/Contents/file"
    echo finder >"$path/.DS_Store"
  done
  chown -R "$user:$user" /Library "$home"
  mkdir -p /tmp/pkexec && : >/tmp/pkexec/calls && chmod -R a+rwX /tmp/pkexec
}

run_as_user() {
  setpriv --reuid="$user" --regid="$user" --clear-groups env -i HOME="$home" "$driver" || true
}

expected_script="/bin/rm -rf '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'
/bin/rm -rf '/Library/Audio/Plug-Ins/Components/Glintwave.component'
/bin/rm -rf '/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'
/bin/rm -rf '/Library/Application Support/[Korvane] Ulmstead/Glintwave'
d='/Library/Application Support/[Korvane] Ulmstead'; [ -d \"\$d\" ] && [ -z \"\$(ls -A \"\$d\" 2>/dev/null | grep -Fvx .DS_Store)\" ] && { /bin/rm -f \"\$d/.DS_Store\"; /bin/rmdir \"\$d\" 2>/dev/null; } ; true"

check_one_call() {
  local mode=$1 calls
  calls=$(grep -c '^call ' /tmp/pkexec/calls || true)
  [ "$calls" = 1 ] || fail "$mode: pkexec was called $calls times"
  local expected
  expected=$(printf 'call 3\n/bin/sh\n--\n-c\n--\n%s\n--' "$expected_script")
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

for mode in run dismiss fail; do
  install_all
  echo "$mode" >/tmp/pkexec/mode
  output=$(run_as_user)
  check_one_call "$mode"
  case $mode in
    run)
      expect_outcome "$mode" "removed	" "$output"
      [ ! -e "/Library/Application Support/[Korvane] Ulmstead" ] || fail "run: vendor folder not pruned"
      ;;
    dismiss)
      expect_outcome "$mode" "error	Authorization cancelled" "$output"
      [ -e "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3/Contents/file" ] || fail "dismiss: system file touched"
      ;;
    fail)
      expect_outcome "$mode" "error	Not authorized." "$output"
      ;;
  esac
  [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "$mode: user vendor folder not pruned"
done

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
