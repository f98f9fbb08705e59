#!/usr/bin/env bash
# The playbook and its role pass ansible-lint's production profile with no failure and no
# warning. ansible-lint keeps its cache below HOME, which is a temp folder here.
# Usage: lint_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
output=$(cd "$source_dir/deploy/ansible" &&
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" LANG=C.UTF-8 NO_COLOR=1 \
    ansible-lint --offline --nocolor --parseable --profile production remove-glintwave.yml 2>&1) ||
  status=$?
echo "$output"
[ "$status" = 0 ] || { echo "FAIL: ansible-lint exited $status" >&2; exit 1; }
if grep -q 'WARNING' <<<"$output"; then
  echo "FAIL: ansible-lint warned" >&2
  exit 1
fi
grep -q 'Passed with production profile: 0 failure(s), 0 warning(s)' <<<"$output" ||
  { echo "FAIL: ansible-lint's production profile did not pass cleanly" >&2; exit 1; }
echo "ansible-lint: the production profile passes with no warning"
