#!/usr/bin/env bash
# The playbook and the collection korvaneulmstead.glintwave pass ansible-lint's production profile
# with no failure and no warning. The collection is linted where ansible-lint finds it as an
# installed collection (a copy of its source in a collections folder of the test's own), so that
# its own fully qualified names resolve; Debian's ansible-lint looks for collections in the parent
# of ANSIBLE_COLLECTIONS_PATH with ansible-core 2.14, so the path given is the ansible_collections
# folder itself, which Ansible reads as well. ansible-lint keeps its cache below HOME, which is a
# temp folder here.
# Usage: lint_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
collections=$home/collections
mkdir -p "$collections/ansible_collections/korvaneulmstead"
cp -a "$source_dir/deploy/ansible/collection" "$collections/ansible_collections/korvaneulmstead/glintwave"
failures=0
# lint NAME FOLDER ARGUMENT...: ansible-lint in FOLDER passes cleanly.
lint() {
  local name=$1 folder=$2 status=0 output
  shift 2
  output=$(cd "$folder" &&
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" LANG=C.UTF-8 NO_COLOR=1 ANSIBLE_COLLECTIONS_PATH="$collections/ansible_collections" \
      ansible-lint --offline --nocolor --parseable --profile production "$@" 2>&1) || status=$?
  echo "$output"
  if [ "$status" != 0 ]; then
    echo "FAIL: ansible-lint exited $status on the $name" >&2
    failures=$((failures + 1))
  elif grep -q 'WARNING' <<<"$output"; then
    echo "FAIL: ansible-lint warned on the $name" >&2
    failures=$((failures + 1))
  elif ! grep -q 'Passed with production profile: 0 failure(s), 0 warning(s)' <<<"$output"; then
    echo "FAIL: ansible-lint's production profile did not pass cleanly on the $name" >&2
    failures=$((failures + 1))
  fi
}
lint playbook "$source_dir/deploy/ansible" remove-glintwave.yml
lint collection "$collections/ansible_collections/korvaneulmstead/glintwave"
[ "$failures" = 0 ] || exit 1
echo "ansible-lint: the production profile passes with no warning on the playbook and the collection"
