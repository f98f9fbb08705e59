#!/usr/bin/env bash
# Runs the whole removal as an ordinary user, with a stand-in pkexec in place of the real one:
# one authorisation request per run, the exact script handed over, for an installed copy to the
# helper under the program's own action and otherwise to /bin/sh, and the outcome that each
# answer of pkexec leads to. Runs inside run-sandboxed.sh, with ACTIONS_DIR bound over
# /usr/share/polkit-1/actions.
# With --pkexec-absent pkexec cannot be started; with --pkexec-without-privileges the real pkexec
# runs where no process may gain privileges (no_new_privs), as inside Flatpak, bubblewrap and many
# containers.
# Usage: privileged_run_test.sh DRIVER BINARY_DIR ACTIONS_DIR [--pkexec-absent | --pkexec-without-privileges]
set -euo pipefail
built_driver=$1 binary_dir=$2 actions_dir=$3 variant=${4-}
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh" "$built_driver"

user=65534
home=/home/tester
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An installed copy: the helper and its policy as `cmake --install` places them, the driver in
# the prefix's bin/ beside them.
prefix=/tmp/installed
helper=$prefix/libexec/glintwave-uninstaller/remove-system-components
policy=com.korvaneulmstead.GlintwaveUninstaller.policy
cmake --install "$binary_dir" --prefix "$prefix" --component privileged_helper >/dev/null
install -D -m 755 "$built_driver" "$prefix/bin/uninstall_driver"

install_all() {
  install_components "$home"
  chown -R "$user:$user" /Library "$home"
  mkdir -p /tmp/pkexec && : >/tmp/pkexec/calls && rm -f /tmp/pkexec/tampered /tmp/pkexec/hide
  chmod -R a+rwX /tmp/pkexec
}

# Runs the driver of the launch path given as the user, with any further VAR=value in its
# environment, and prints its outcomes. --no-new-privs after the launch path takes from it any
# means to gain privileges.
run_as_user() {
  local launch=$1 driver=$built_driver
  local -a restricted=()
  shift
  if [ "${1-}" = --no-new-privs ]; then
    restricted=(--no-new-privs)
    shift
  fi
  rm -f "$actions_dir/$policy"
  if [ "$launch" = helper ]; then
    driver=$prefix/bin/uninstall_driver
    cp "$prefix/share/polkit-1/actions/$policy" "$actions_dir/$policy"
  fi
  setpriv --reuid="$user" --regid="$user" --clear-groups "${restricted[@]}" \
    env -i HOME="$home" "$@" "$driver" || true
}

check_one_call() {
  local launch=$1 case=$2 calls expected
  calls=$(grep -c '^call ' /tmp/pkexec/calls || true)
  [ "$calls" = 1 ] || fail "$case: pkexec was called $calls times"
  if [ "$launch" = helper ]; then
    expected=$(printf 'call 2\n%s\n--\n%s\n--' "$helper" "$full_admin_script")
  else
    expected=$(printf 'call 3\n/bin/sh\n--\n-c\n--\n%s\n--' "$full_admin_script")
  fi
  [ "$(cat /tmp/pkexec/calls)" = "$expected" ] || fail "$case: unexpected pkexec arguments: $(cat /tmp/pkexec/calls)"
}

expect_outcome() {
  local case=$1 system=$2 output=$3 expected
  expected=$(outcome_lines "$system" "removed	")
  [ "$output" = "$expected" ] || fail "$case: outcomes were:
$output
expected:
$expected"
}

# pkexec that cannot do its work: one clear sentence on every system row, and the system files stay
# as they were.
case $variant in
  --pkexec-absent) expected_system="error	pkexec is not installed" ;;
  --pkexec-without-privileges)
    expected_system="error	The administrator prompt cannot run inside this sandbox or container"
    ;;
esac
if [ -n "$variant" ]; then
  for launch in shell helper; do
    install_all
    before=$(listing /Library)
    output=$(run_as_user "$launch" --no-new-privs)
    expect_outcome "$variant, $launch" "$expected_system" "$output"
    [ "$(listing /Library)" = "$before" ] || fail "$variant, $launch: system files touched"
  done
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "privileged run, $variant: all checks passed"
  exit 0
fi

# What each answer of pkexec leads to: the outcome of the system rows, and whether the system
# files may change.
cases=(
  "run|removed	|changes"
  "dismiss|error	Authorization cancelled|untouched"
  "not-authorized|error	Authorization failed|untouched"
  "no-agent|error	No authentication agent available|untouched"
  "no-authority|error	Authorization service not available|untouched"
)
for launch in shell helper; do
  for entry in "${cases[@]}"; do
    IFS='|' read -r mode system effect <<<"$entry"
    install_all
    echo "$mode" >/tmp/pkexec/mode
    before=$(listing /Library)
    output=$(run_as_user "$launch")
    check_one_call "$launch" "$launch $mode"
    expect_outcome "$launch $mode" "$system" "$output"
    if [ "$effect" = untouched ]; then
      [ "$(listing /Library)" = "$before" ] || fail "$launch $mode: system files touched"
    else
      [ ! -e "/Library/Application Support/[Korvane] Ulmstead" ] || fail "$launch $mode: vendor folder not pruned"
    fi
    [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "$launch $mode: user vendor folder not pruned"
  done

  # Killed by a signal after its first two lines: those components are gone. Through the helper
  # the reply that would say so never came, so they are not called removed.
  install_all
  echo killed >/tmp/pkexec/mode
  output=$(run_as_user "$launch")
  check_one_call "$launch" "$launch killed"
  gone="removed	"
  [ "$launch" = shell ] || gone="error	Could not check whether it was removed"
  expected=$(printf '%s\n' \
    "VST3 plug-in	$gone" "Audio Unit (AU)	$gone" \
    "AAX plug-in	error	Removal failed (code 137)" \
    "Factory presets	error	Removal failed (code 137)" "Settings & license	removed	" \
    "User presets	removed	" "Audio Unit presets	removed	")
  [ "$output" = "$expected" ] || fail "$launch killed: outcomes were:
$output"

  # A caller's UTF-8 locale does not reach the shell: the prune line keeps the ".DS_Store" of a
  # vendor folder that holds a name grep cannot decode under it.
  install_all
  echo run >/tmp/pkexec/mode
  vendor="/Library/Application Support/[Korvane] Ulmstead"
  echo finder >"$vendor/.DS_Store"
  echo kept >"$vendor/Caf$(printf '\351') preset"
  chown -R "$user:$user" /Library
  output=$(run_as_user "$launch" LANG=C.UTF-8 LC_ALL=C.UTF-8)
  expect_outcome "$launch UTF-8 locale" "removed	" "$output"
  [ -e "$vendor/.DS_Store" ] || fail "$launch UTF-8 locale: .DS_Store removed from a kept folder"
done

# The helper refuses a script that is not one of the program's, and runs none of it.
install_all
echo tamper >/tmp/pkexec/mode
before=$(listing /Library)
output=$(run_as_user helper)
expect_outcome "tampered script" "error	Removal script refused" "$output"
[ "$(listing /Library)" = "$before" ] || fail "tampered script: system files touched"
[ ! -e /tmp/pkexec/tampered ] || fail "tampered script: the added line ran"

# The helper refuses the batch, and meanwhile the user has made the system components unreadable
# to herself: nothing was removed, and no row may say otherwise.
install_all
echo tamper >/tmp/pkexec/mode
for name in "${component_names[@]}"; do
  [ "${component_kind[$name]}" = system ] && dirname "${component_path[$name]}" >>/tmp/pkexec/hide
done
output=$(run_as_user helper)
while IFS= read -r folder; do chmod 755 "$folder"; done </tmp/pkexec/hide
expect_outcome "refused, then unreadable" "error	Removal script refused" "$output"
[ ! -e /tmp/pkexec/tampered ] || fail "refused, then unreadable: the added line ran"

# The home folder as the platform gives it, in awkward spellings: the user's components go from
# there, and the privileged script is byte for byte the same.
for home in "/home/Jane Q Public/" "/home/[Korvane] \"Jane\" O'Brien \$(id) \\" \
  "/home/J$(printf '\303\274')rgen $(printf '\346\227\245\346\234\254')"; do
  install_all
  echo run >/tmp/pkexec/mode
  output=$(run_as_user helper)
  check_one_call helper "home $home"
  expect_outcome "home $home" "removed	" "$output"
  [ ! -e "$home/Documents/[Korvane] Ulmstead" ] || fail "home $home: user vendor folder not pruned"
done
home=/home/tester

# Nothing privileged selected: no authorisation is asked for at all.
install_all
rm -rf /Library/*
echo run >/tmp/pkexec/mode
output=$(run_as_user helper)
[ ! -s /tmp/pkexec/calls ] || fail "pkexec called without privileged targets"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "privileged run: all checks passed"
