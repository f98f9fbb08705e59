#!/usr/bin/env bash
# Runs the whole removal as a user who has no home folder at all: no HOME and no entry in the
# password database. The user's three components then have no place to be, so nothing may be
# taken for them: folders at the root of the file system with their names, owned by that user,
# survive, and every row ends skipped. Runs inside run-sandboxed.sh.
# Usage: no_home_run_test.sh DRIVER
set -euo pipefail
driver=$1
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh" "$driver"

user=4242
while getent passwd "$user" >/dev/null; do user=$((user + 1)); done

# Where the user's components would be if an empty home were joined with their suffixes: their
# places for a home folder, without that folder.
read_catalog /no-home
rootless=()
for name in "${component_names[@]}"; do
  [ "${component_kind[$name]}" = system ] || rootless+=("${component_path[$name]#/no-home}")
done
for path in "${rootless[@]}"; do
  mkdir -p "$path/Contents"
  echo data >"$path/Contents/file"
  echo finder >"$path/.DS_Store"
done
chown -R "$user:$user" /Library /Documents
before=$(listing /Library /Documents)

status=0
output=$(setpriv --reuid="$user" --regid="$user" --clear-groups env -i "$driver") || status=$?

expected=$(outcome_lines "skipped	" "skipped	")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ "$status" = 0 ] || fail "the driver ended with status $status"
[ "$output" = "$expected" ] || fail "outcomes were:
$output"
[ "$(listing /Library /Documents)" = "$before" ] ||
  fail "folders at the root of the file system were touched:
$(diff <(echo "$before") <(listing /Library /Documents))"

rm -rf /Documents
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "run without a home folder: all checks passed"
