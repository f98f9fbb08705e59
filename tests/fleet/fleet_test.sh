#!/usr/bin/env bash
# The fleet's playbook, with the collection installed from its tarball (collection.sh), run by the
# real ansible-playbook against three hosts that are private roots
# on this machine, reached through chroot (connection_plugins/private_root.py): each root is made
# of the machine's top-level folders bound read-only, with a /Library, /root, /home, /tmp and /run
# of its own. Host A holds all seven components, host B none, host C only the VST3 plug-in, in a
# folder shown read-only so that it cannot be removed. A must end with nothing left and succeed, B must
# report nothing to do, and C alone must fail. Everything lives in a mount namespace of its own
# and vanishes with it; the reports and the playbook's output are kept in OUTPUT_DIR.
# Usage: fleet_test.sh PROGRAM SOURCE_DIR OUTPUT_DIR
# Exits 77 when not run as root: chroot and the mounts need it.
set -euo pipefail
if [ "${1-}" != --inside ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the private roots need root" >&2
    exit 77
  fi
  exec unshare --mount --propagation private -- bash "$0" --inside "$@"
fi
shift
program=$(realpath "$1") source_dir=$(realpath "$2") output=$3
source "$source_dir/tests/support/host_root.sh"
mkdir -p "$output"
output=$(realpath "$output")
rm -rf "$output/reports" && mkdir -p "$output/reports"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d /tmp/glintwave-fleet.XXXXXX)
trap 'umount -R "$scratch" 2>/dev/null; rmdir "$scratch"' EXIT
mount -t tmpfs -o mode=755 tmpfs "$scratch"

# make_root FOLDER: a host's root.
make_root() {
  local root=$1
  mkdir -p "$root"
  bind_host_folders "$root"
  make_private_folders "$root"
  # The program under test, wherever the build lies.
  bind_read_only "$(dirname "$program")" "$root$(dirname "$program")"
}

# The components' paths for root's home inside a host, as the program itself lists them.
component_path() {
  chroot "$1" /usr/bin/env -i HOME=/root "$program" --list --json |
    python3 -c 'import json, sys
print(next(c["paths"][0] for c in json.load(sys.stdin)["components"] if c["name"] == sys.argv[1]))' "$2"
}

install_component() {
  local root=$1 path
  path=$root$(component_path "$1" "$2")
  mkdir -p "$path/Contents"
  echo data >"$path/Contents/file"
  echo finder >"$path/.DS_Store"
}

names=(vst3 au aax factory-presets settings user-presets au-presets)
for host in host-a host-b host-c; do
  make_root "$scratch/$host"
done
for name in "${names[@]}"; do
  install_component "$scratch/host-a" "$name"
done
install_component "$scratch/host-c" vst3
vst3_on_c=$scratch/host-c$(component_path "$scratch/host-c" vst3)
# The folder that holds it, not the plug-in itself: the root side refuses a batch with a mount
# at or below a component.
mount --bind "$(dirname "$vst3_on_c")" "$(dirname "$vst3_on_c")"
mount -o remount,bind,ro "$(dirname "$vst3_on_c")"

mkdir -p "$scratch/controller"
source "$source_dir/tests/fleet/collection.sh"
install_collection "$program" "$source_dir" "$scratch/controller"
cat >"$scratch/inventory.ini" <<INVENTORY
[fleet]
host-a ansible_host=$scratch/host-a
host-b ansible_host=$scratch/host-b
host-c ansible_host=$scratch/host-c

[fleet:vars]
ansible_connection=private_root
ansible_python_interpreter=/usr/bin/python3
ansible_become_method=su
glintwave_uninstaller=$program
glintwave_report_dir=$output/reports
INVENTORY

extra=()
# play LOG [ENVIRONMENT...]: the playbook over the three hosts, with the arguments in extra, its
# output in LOG; status holds its exit status. The controller reaches each host as root already; Ansible would then leave become
# out, so it is told to go through su all the same, as it does for an administrator's account.
play() {
  local log=$1
  shift
  status=0
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch/controller" LANG=C.UTF-8 \
    ANSIBLE_CONNECTION_PLUGINS="$source_dir/tests/fleet/connection_plugins" \
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LOCALHOST_WARNING=0 \
    ANSIBLE_BECOME_ALLOW_SAME_USER=1 "$@" \
    timeout 300 ansible-playbook ${GLINTWAVE_FLEET_VERBOSE:+-vvv} -i "$scratch/inventory.ini" -e glintwave_accounts=none \
    "${extra[@]}" "$source_dir/deploy/ansible/remove-glintwave.yml" >"$log" 2>&1 || status=$?
}

# Without the summary's callback nobody would say what became of each host: every host is refused
# before anything runs on it.
play "$output/without-callback.log" "${collection_env[@]/ANSIBLE_CALLBACKS_ENABLED=*/ANSIBLE_CALLBACKS_ENABLED=}"
[ "$status" = 2 ] || fail "without the callback ansible-playbook exited $status, not 2"
[ "$(grep -c 'Enable the callback korvaneulmstead.glintwave.fleet_summary' "$output/without-callback.log")" = 3 ] ||
  fail "without the callback not every host was told to enable it: $(cat "$output/without-callback.log")"
[ -z "$(ls -A "$output/reports")" ] || fail "without the callback a report was kept: $(ls -A "$output/reports")"
[ -e "$(component_path "$scratch/host-a" vst3 | sed "s|^|$scratch/host-a|")/Contents/file" ] ||
  fail "without the callback host A's plug-in went"

# A program that is there but cannot be started is not called missing: the shell's own words say
# why, and nothing is removed.
extra=(-e glintwave_uninstaller=/etc/passwd)
play "$output/cannot-start.log" "${collection_env[@]}"
extra=()
[ "$status" = 2 ] || fail "with a program that cannot start ansible-playbook exited $status, not 2"
[ "$(grep -c '^host-[abc]: FAILED, the removal task could not run: the command could not start (exit 126): ' \
  "$output/cannot-start.log")" = 3 ] || fail "a program that cannot start: $(grep '^host-' "$output/cannot-start.log")"
[ -e "$(component_path "$scratch/host-a" vst3 | sed "s|^|$scratch/host-a|")/Contents/file" ] ||
  fail "with a program that cannot start host A's plug-in went"

play "$output/ansible-playbook.log" "${collection_env[@]}"
cat "$output/ansible-playbook.log"

[ "$status" = 2 ] || fail "ansible-playbook exited $status, not 2 (a host failed)"
for expected in "host-a .*failed=0" "host-b .*failed=0" "host-c .*failed=1"; do
  grep -Eq "^$expected " "$output/ansible-playbook.log" || fail "the recap lacks: $expected"
done

# Each host's report, held against what the host held.
statuses() {
  python3 -c 'import json, sys
print(" ".join(c["name"] + "=" + c["status"] for c in json.load(open(sys.argv[1]))["components"]))' \
    "$output/reports/$1.json" 2>&1
}
all_removed=$(printf '%s=removed ' "${names[@]}")
none_installed=$(printf '%s=not-installed ' "${names[@]}")
c_expected="vst3=failed ${none_installed#vst3=not-installed }"
[ "$(statuses host-a)" = "${all_removed% }" ] || fail "host A reported: $(statuses host-a)"
[ "$(statuses host-b)" = "${none_installed% }" ] || fail "host B reported: $(statuses host-b)"
[ "$(statuses host-c)" = "${c_expected% }" ] || fail "host C reported: $(statuses host-c)"
left=$(find "$scratch/host-a/Library" "$scratch/host-a/root" -path '*Glintwave*')
[ -z "$left" ] || fail "host A still holds: $left"
[ -e "$vst3_on_c/Contents/file" ] || fail "host C's read-only plug-in changed"

# The summary lines, one per host, as the playbook printed them.
grep -E '^host-[abc]: ' "$output/ansible-playbook.log" >"$output/summary.txt" || true
cat "$output/summary.txt"
grep -q '^host-a: success, removed 7' "$output/summary.txt" || fail "no success line for host A"
grep -q '^host-b: nothing to do' "$output/summary.txt" || fail "no nothing-to-do line for host B"
grep -q '^host-c: FAILED (exit 1), removed 0, space freed not known, failed 1: vst3: ' "$output/summary.txt" ||
  fail "no failure line for host C"
[ "$(wc -l <"$output/summary.txt")" = 3 ] || fail "the summary is not one line per host"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "fleet: all checks passed"
