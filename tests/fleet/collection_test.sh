#!/usr/bin/env bash
# The collection korvaneulmstead.glintwave as its users read it: built into its tarball with the
# program's catalog and installed from it (collection.sh), ansible-doc documents the role (its
# argument specs, every variable), the action's module page (DOCUMENTATION, EXAMPLES and RETURN)
# and the callback (DOCUMENTATION and EXAMPLES); and ansible-test sanity passes on the installed
# collection for every test that runs without downloading its own requirements. The tests that
# need them (ansible-doc, import, pep8, pylint, runtime-metadata, validate-modules, yamllint) are
# named as not run.
# Usage: collection_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$(realpath "$1") source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$source_dir/tests/fleet/collection.sh"
install_collection "$program" "$source_dir" "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
run_env=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work" LANG=C.UTF-8 "${collection_env[@]}")

# ansible-doc's JSON for each plugin and the role, held against what each must document.
for kind in role:korvaneulmstead.glintwave.removal module:korvaneulmstead.glintwave.remove \
  callback:korvaneulmstead.glintwave.fleet_summary; do
  "${run_env[@]}" ansible-doc --json -t "${kind%%:*}" "${kind#*:}" >"$work/doc.json" 2>"$work/doc.log" ||
    { fail "ansible-doc -t ${kind%%:*} ${kind#*:}: $(cat "$work/doc.log")"; continue; }
  /usr/bin/python3 - "$kind" "$work/doc.json" <<'PYTHON' || fail "ansible-doc $kind, above"
import json, sys
kind, name = sys.argv[1].split(":")
entry = json.load(open(sys.argv[2]))[name]
problems = []
if kind == "role":
    options = entry["entry_points"]["main"]["options"]
    wanted = {"glintwave_accounts", "glintwave_uninstaller", "glintwave_deb", "glintwave_account_timeout",
              "glintwave_removal_timeout", "glintwave_report_dir"}
    if set(options) != wanted:
        problems.append("the role documents %s, not %s" % (sorted(options), sorted(wanted)))
    problems += ["%s has no description" % name for name, option in options.items() if not option.get("description")]
else:
    if not entry["doc"].get("description") or not entry.get("examples"):
        problems.append("no description or no examples")
    if kind == "module" and not entry.get("return"):
        problems.append("no return values")
for problem in problems:
    print("FAIL: %s %s: %s" % (kind, name, problem), file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON
done

# ansible-test sanity, on the installed collection, with the tests that need no download.
offline_tests=(action-plugin-docs changelog compile empty-init future-import-boilerplate ignores line-endings
  metaclass-boilerplate no-assert no-basestring no-dict-iteritems no-dict-iterkeys no-dict-itervalues
  no-get-exception no-illegal-filenames no-main-display no-smart-quotes no-unicode-literals pslint
  replace-urlopen shebang shellcheck symlinks use-argspec-type-path use-compat-six)
collection=$work/collections/ansible_collections/korvaneulmstead/glintwave
git -C "$collection" init -q
git -C "$collection" add -A
status=0
(cd "$collection" && "${run_env[@]}" ansible-test sanity --python "$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
  "${offline_tests[@]/#/--test=}") >"$work/sanity.log" 2>&1 || status=$?
cat "$work/sanity.log"
[ "$status" = 0 ] || fail "ansible-test sanity exited $status"
for test in "${offline_tests[@]}"; do
  grep -q "Running sanity test \"$test\"" "$work/sanity.log" || fail "ansible-test sanity did not run $test"
done
echo "NOT RUN (they download their own requirements): ansible-test sanity's ansible-doc, import, pep8, pylint, runtime-metadata, validate-modules, yamllint"

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "collection: documented, and ansible-test sanity passes offline"
