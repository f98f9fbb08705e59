#!/usr/bin/env bash
# The fleet's playbook as an administrator runs it: the collection korvaneulmstead.glintwave
# built into its tarball and installed from it, run by its fully qualified names with the real
# ansible-playbook over real ssh to private hosts on 127.0.0.1 (tests/support/ssh_hosts.sh), as an
# unprivileged admin who becomes root through sudo with a password (the inventory asks for
# another become_user, which the role does not take). The group "fleet":
#   h01                  all seven components, and ordinary accounts with components in their homes
#   h02                  nothing installed, and no program where the role looks by default
#   ../outside/escaped   the VST3 plug-in only; its name would lead a plain file name out of the
#                        report folder
#   h04                  not reached: nothing listens on its port
# and the group "hostile":
#   =1+2                 a "program" that prints a forged report: a component name with a line
#                        break and terminal escape sequences; its name is a spreadsheet formula
#   h06                  a program that never ends
#   h07                  carol's ~/Library is a FUSE file system that never answers; dave is fine
# The runs, in order, each held against the lines it printed, the recap, the reports, the fleet's
# table and the hosts' disks:
#   1. --check --diff: every host named, what would go named per account, the components before
#      and after, nothing removed, nothing written; h04 unreachable, exit status 4;
#   2. glintwave_accounts null: the play stops before any host is touched;
#   3. glintwave_accounts "alice, bob" in check mode: those two accounts, trimmed;
#   4. the removal: components and accounts' components gone, the reports kept as the program
#      wrote them inside the folder, h02 and h04 named with their reasons;
#   5. --limit h01 again, with the password typed at -K's prompt: one line still, and changed=0;
#   6. serial: 1 and strategy: free: every host its line; 7. --tags of something else: the
#      summary stays;
#   8. the hostile hosts: no forged line, no raw escape character, no formula in fleet.csv, the
#      host that hangs named, the stalled account failed and named and the other one removed;
#   9. with the package per host (host_vars), on h01 and h02, where /usr cannot be written: h01
#      installs it (changed), h02 is named with the failed install;
#   9b. the package in check mode on h02, which has no program: nothing reads as failed;
#  10. the same package again on h01: changed=0.
# Usage: fleet_ssh_test.sh PROGRAM SOURCE_DIR BINARY_DIR OUTPUT_DIR
# Exits 77 when not run as root: the private hosts need it.
set -euo pipefail
if [ "${1-}" != --inside ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the private hosts need root" >&2
    exit 77
  fi
  exec unshare --mount --propagation private -- bash "$0" --inside "$@"
fi
shift
program=$(realpath "$1") source_dir=$(realpath "$2") binary_dir=$(realpath "$3") output=$4
source "$source_dir/tests/support/ssh_hosts.sh"
mkdir -p "$output"
output=$(realpath "$output")
reports=$output/reports/fleet
rm -rf "$output/reports" "$output"/run-*.log
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d /tmp/glintwave-fleet-ssh.XXXXXX)
trap 'ssh_hosts_stop; rm -rf "$scratch"' EXIT
ssh_hosts_init "$scratch" "$program"
source "$source_dir/tests/fleet/collection.sh"
install_collection "$program" "$source_dir" "$scratch"

accounts=yes account_choice=all
"$program" --help 2>&1 | grep -q -- --all-users || accounts='' account_choice=none
if [ -z "$accounts" ]; then
  echo "SKIP (accounts): the program takes no --all-users; the runs name no account" >&2
fi
ssh_host_start h01 h02 e03 f05 h06 h07

# The components' paths of one account on a host, as the program lists them for it.
component_paths() {
  local host=$1 user=$2
  on_ssh_host "$host" runuser -u "$user" -- env HOME="$(on_ssh_host "$host" getent passwd "$user" |
    cut -d: -f6)" "$program" --list --json |
    python3 -c 'import json, sys
for c in json.load(sys.stdin)["components"]:
    if c["name"] in sys.argv[1:]: print(c["paths"][0])' "${@:3}"
}
# install HOST USER NAME...: the named components, made by USER.
install() {
  local host=$1 user=$2 path
  shift 2
  while read -r path; do
    on_ssh_host "$host" runuser -u "$user" -- sh -c 'mkdir -p "$1/Contents" && echo data >"$1/Contents/file"' \
      sh "$path"
  done < <(component_paths "$host" "$user" "$@")
}
system_names=(vst3 au aax factory-presets)
home_names=(settings user-presets au-presets)
install h01 root "${system_names[@]}" "${home_names[@]}"
install e03 root vst3
ordinary=(alice bob)
if [ -n "$accounts" ]; then
  for user in "${ordinary[@]}"; do
    on_ssh_host h01 useradd --create-home --shell /bin/bash "$user"
    install h01 "$user" "${home_names[@]}"
    on_ssh_host h01 runuser -u "$user" -- sh -c 'mkdir -p ~/Documents && echo mine >~/Documents/keep.txt'
  done
  # h07: carol's ~/Library is a FUSE file system of hers that never answers; dave's home is fine.
  for user in carol dave; do
    on_ssh_host h07 useradd --create-home --shell /bin/bash "$user"
    install h07 "$user" "${home_names[@]}"
  done
  on_ssh_host h07 runuser -u carol -- mkdir -p /home/carol/Library
  nsenter --target "${SSH_HOST_PID[h07]}" --mount -- /usr/bin/python3 \
    "$source_dir/tests/support/user_fuse_mount.py" "${SSH_HOST_ROOT[h07]}/root/home/carol/Library" \
    "$(on_ssh_host h07 id -u carol)" /dev/null silent >"$scratch/fuse.log" 2>&1 &
  for ((tries = 0; tries < 100; tries++)); do
    grep -q mounted "$scratch/fuse.log" && break
    sleep 0.1
  done
  grep -q mounted "$scratch/fuse.log" || fail "the stalled FUSE file system was not mounted: $(cat "$scratch/fuse.log")"
fi
# =1+2 prints a forged report: a component name that would start another host's line, erase the
# line above and retitle the terminal, and a reason that is a formula.
on_ssh_host f05 sh -c 'cat >/usr/local/bin/forger && chmod 755 /usr/local/bin/forger' <<'FORGER'
#!/bin/sh
printf '%s\n' '{"version": 1, "components": [{"name": "vst3\nhonest: success, removed 7 \u001b[1A\u001b[2K\u001b]0;owned\u0007", "system": true, "selected": true, "status": "failed", "reason": "=HYPERLINK(\"http://x\")"}]}'
exit 1
FORGER
on_ssh_host h06 sh -c 'printf "#!/bin/sh\nexec sleep 600\n" >/usr/local/bin/hang && chmod 755 /usr/local/bin/hang'

# left_on_h01: what remains of every component on h01, root's and the accounts'.
left_on_h01() {
  local user
  for user in root ${accounts:+"${ordinary[@]}"}; do
    component_paths h01 "$user" "${system_names[@]}" "${home_names[@]}" |
      while read -r path; do on_ssh_host h01 test -e "$path" && echo "$user: $path"; done
  done
  return 0
}

unreached_port=$(ssh_free_port)
cat >"$scratch/inventory.yml" <<INVENTORY
fleet:
  hosts:
    h01: {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[h01]}, glintwave_uninstaller: $program}
    h02: {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[h02]}}
    "../outside/escaped": {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[e03]}, glintwave_uninstaller: $program}
    h04: {ansible_host: 127.0.0.1, ansible_port: $unreached_port, glintwave_uninstaller: $program}
hostile:
  hosts:
    "=1+2": {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[f05]}, glintwave_uninstaller: /usr/local/bin/forger}
    h06: {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[h06]}, glintwave_uninstaller: /usr/local/bin/hang,
          glintwave_account_timeout: 5, glintwave_removal_timeout: 15}
    h07: {ansible_host: 127.0.0.1, ansible_port: ${SSH_HOST_PORT[h07]}, glintwave_uninstaller: $program,
          glintwave_account_timeout: 5, glintwave_removal_timeout: 90}
all:
  vars:
$(ssh_inventory_vars | grep -v '^ansible_become_password=' | sed -e 's/^\([a-z_]*\)=/    \1: /')
    ansible_become_user: nobody
    glintwave_report_dir: $reports
INVENTORY

# The password sudo asks for, as a file of variables; one run types it at -K's prompt instead.
echo "ansible_become_password: $SSH_ADMIN_PASSWORD" >"$scratch/become.yml"

# play NAME ARGUMENT...: one run of the playbook ($playbook, the project's own unless told); its
# status in $status, its output in run-NAME.log and its plain lines (those that begin with a
# host's name and a colon) in lines-NAME.txt. With ask_password set, the run asks for the
# password with -K on a terminal, and it is typed there.
play() {
  local name=$1 command
  shift
  status=0
  command=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scratch/controller" LANG=C.UTF-8
    ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LOCALHOST_WARNING=0 "${collection_env[@]}"
    timeout 300 ansible-playbook ${GLINTWAVE_FLEET_VERBOSE:+-vvv} -i "$scratch/inventory.yml"
    -e "glintwave_accounts=$account_choice" -e glintwave_hosts=fleet
    "${playbook:-$source_dir/deploy/ansible/remove-glintwave.yml}" "$@")
  if [ -z "${ask_password-}" ]; then
    "${command[@]}" -e "@$scratch/become.yml" >"$output/run-$name.log" 2>&1 || status=$?
  else
    /usr/bin/python3 - "$SSH_ADMIN_PASSWORD" "${command[@]}" -K >"$output/run-$name.log" 2>&1 <<'PYTHON' ||
import sys
import pexpect
child = pexpect.spawn(sys.argv[2], sys.argv[3:], timeout=300, encoding="utf-8", codec_errors="replace")
child.expect("BECOME password: ")
child.sendline(sys.argv[1])
child.expect(pexpect.EOF)
sys.stdout.write(child.before.replace("\r\n", "\n"))
child.close()
sys.exit(child.exitstatus if child.exitstatus is not None else 128 + child.signalstatus)
PYTHON
      status=$?
  fi
  echo "----- run $name: ansible-playbook $*, status $status"
  cat -v "$output/run-$name.log"
  grep -E '^(h0[1-7]|\.\./outside/escaped|=1\+2): ' "$output/run-$name.log" >"$output/lines-$name.txt" || true
}
expect_status() { [ "$status" = "$2" ] || fail "run $1: ansible-playbook exited $status, not $2"; }
# expect_recap RUN HOST FIELDS: the recap's line of HOST holds FIELDS (a regular expression).
expect_recap() {
  grep -Eq "^$(sed 's/[.+]/\\&/g' <<<"$2") +: .*$3" "$output/run-$1.log" || fail "run $1: the recap of $2 lacks $3"
}
# expect_line RUN PATTERN: a plain line of that run matches PATTERN (an extended regular expression).
expect_line() { grep -Eq "$2" "$output/lines-$1.txt" || fail "run $1: no line matches: $2"; }
# expect_output RUN PATTERN: any line of that run's output matches PATTERN.
expect_output() { grep -Eq -- "$2" "$output/run-$1.log" || fail "run $1: no output matches: $2"; }
expect_lines() {
  [ "$(wc -l <"$output/lines-$1.txt")" = "$2" ] || fail "run $1: not $2 plain lines, one per host"
  ! grep -q '^ *"' "$output/run-$1.log" || fail "run $1: the summary is printed quoted"
}

if [ -n "$accounts" ]; then
  would_h01='would remove 4 system components and 9 components in ([0-9]+) of \1 accounts?'
  removed_h01='success, removed 4 system components and 9 components in ([0-9]+) of \1 accounts?'
  removed_e03='success, removed 1 system component and 0 components in ([0-9]+) of \1 accounts?'
else
  would_h01='would remove 7: vst3, au, aax, factory-presets, settings, user-presets, au-presets'
  removed_h01='success, removed 7: vst3, au, aax, factory-presets, settings, user-presets, au-presets'
  removed_e03='success, removed 1: vst3'
fi

echo "1. check mode, with --diff"
before=$(left_on_h01)
play check --check --diff
expect_status check 4
expect_lines check 4
expect_line check "^h01: $would_h01"
expect_line check '^h02: FAILED, no program: /usr/bin/glintwave-uninstaller is not on the host$'
expect_line check '^\.\./outside/escaped: would remove 1'
expect_line check '^h04: FAILED, not reached: .*Connection refused'
expect_output check '^  system: vst3, au, aax, factory-presets$'
expect_output check '^-vst3$'
if [ -n "$accounts" ]; then
  expect_output check '^  account alice: settings, user-presets, au-presets$'
  expect_output check '^-alice: settings$'
fi
for host in h01 ../outside/escaped; do expect_recap check "$host" 'failed=0'; done
expect_recap check h01 'changed=1'
expect_recap check h02 'failed=1'
expect_recap check h04 'unreachable=1 '
[ "$(left_on_h01)" = "$before" ] || fail "check mode removed: $(diff <(echo "$before") <(left_on_h01))"
[ ! -e "$reports" ] || fail "check mode wrote: $(ls -A "$reports")"

echo "2. a wrong glintwave_accounts stops the play before any host is touched"
play invalid -e '{"glintwave_accounts": null}'
expect_status invalid 2
expect_output invalid 'glintwave_accounts is all, none, or a list of account names'
# h04 would be unreachable had anything tried to reach it: every host is refused on the controller.
for host in h01 h02 ../outside/escaped h04; do expect_recap invalid "$host" 'changed=0 +unreachable=0 +failed=1'; done
expect_lines invalid 4
[ "$(grep -c ': FAILED, not started: glintwave_accounts is all, none, or a list of account names.*, not null[.]$' \
  "$output/lines-invalid.txt")" = 4 ] || fail "run invalid: not every host's line says why the play stopped"
[ "$(left_on_h01)" = "$before" ] || fail "the stopped play removed something"

if [ -n "$accounts" ]; then
  echo "3. glintwave_accounts as one string of names, with blanks"
  play names --check --limit h01 -e '{"glintwave_accounts": " alice, bob "}'
  expect_status names 0
  expect_output names '^  account alice: settings, user-presets, au-presets$'
  expect_output names '^  account bob: settings, user-presets, au-presets$'
  ! grep -q '^  account root' "$output/run-names.log" || fail "run names: root's home was named"
fi

echo "4. the removal, with no program on h02"
play remove
expect_status remove 4
expect_lines remove 4
expect_line remove "^h01: $removed_h01"
expect_line remove '^h02: FAILED, no program: /usr/bin/glintwave-uninstaller is not on the host$'
expect_line remove "^\.\./outside/escaped: $removed_e03"
expect_line remove '^h04: FAILED, not reached: '
expect_line remove "^h01: $removed_h01( \\([0-9]+ left out\\))?, freed [0-9.]+[KMG]?$"
expect_output remove '^fleet: 4 hosts, removed [0-9]+ components in [0-9]+ accounts?, freed [0-9.]+[KMG]?$'
expect_recap remove h01 'changed=1 .*failed=0'
expect_recap remove '../outside/escaped' 'changed=1 .*failed=0'
expect_recap remove h02 'failed=1'
expect_recap remove h04 'unreachable=1 '
left=$(left_on_h01)
[ -z "$left" ] || fail "h01 still holds: $left"
if [ -n "$accounts" ]; then
  for user in "${ordinary[@]}"; do
    [ "$(on_ssh_host h01 stat -c %U "/home/$user/Documents/keep.txt" 2>&1)" = "$user" ] ||
      fail "$user's own file in $user's home did not stay as it was"
  done
fi
# The reports: inside the folder, under names that cannot leave it, as the program wrote them.
listing=$(cd "$reports" 2>&1 && find . -mindepth 1 | sort | tr '\n' ' ') || true
[ "$listing" = "./%2E.%2Foutside%2Fescaped.json ./fleet.csv ./h01.json " ] ||
  fail "the report folder holds: $listing"
[ ! -e "$output/reports/outside" ] && [ ! -e "$output/outside" ] || fail "a report was written outside its folder"
python3 - "$reports" "$accounts" <<'PYTHON' || fail "the reports and the fleet's table, above"
import csv, json, os, sys
folder, accounts = sys.argv[1], sys.argv[2]
problems = []
with open(os.path.join(folder, "h01.json"), encoding="utf-8") as stream:
    text = stream.read()
report = json.loads(text)
# The program writes one line per component and a final newline; a copy re-serialised by
# Ansible is one line without one.
if not text.endswith("}\n") or text.count("\n") < 8:
    problems.append("h01.json is not as the program wrote it: %r" % text[:120])
if [c["status"] for c in report["components"]][:4] != ["removed"] * 4:
    problems.append("h01.json: %s" % [c["status"] for c in report["components"]])
if accounts:
    homes = {a["name"]: sorted(c["status"] for c in a["components"]) for a in report["accounts"]}
    for user in ("root", "alice", "bob"):
        if homes.get(user) != ["removed"] * 3:
            problems.append("h01.json: the account %s: %s" % (user, homes.get(user)))
rows = {row["host"]: row for row in csv.DictReader(open(os.path.join(folder, "fleet.csv"), encoding="utf-8"))}
expected = {"h01": ("removed", "h01.json"), "h02": ("program-missing", ""),
            "../outside/escaped": ("removed", "%2E.%2Foutside%2Fescaped.json"), "h04": ("not-reached", "")}
for host, (status, report_name) in expected.items():
    row = rows.get(host, {})
    if (row.get("status"), row.get("report")) != (status, report_name):
        problems.append("fleet.csv, %s: %s" % (host, row))
if rows.get("h01", {}).get("system_removed") != "4" or not rows.get("h04", {}).get("reason"):
    problems.append("fleet.csv counts or reasons: %s" % rows)
# The space each host freed is the report's own figure, and is some space: components hold files.
freed = report.get("freed")
if not isinstance(freed, int) or freed <= 0 or rows.get("h01", {}).get("freed_bytes") != str(freed):
    problems.append("fleet.csv, h01's space: %s, the report's %r" % (rows.get("h01"), freed))
for problem in problems:
    print("FAIL:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

echo "5. again, with --limit h01, and the password typed at -K's prompt"
ask_password=yes play limit --limit h01
expect_status limit 0
expect_lines limit 1
expect_line limit '^h01: nothing to do, no component installed'
expect_recap limit h01 'changed=0 .*failed=0'

echo "6. in batches of one host, with the free strategy: every host its line, once all batches have run"
sed -e 's/^  gather_facts: false/  serial: 1\n  strategy: free\n&/' "$source_dir/deploy/ansible/remove-glintwave.yml" >"$scratch/serial.yml"
# As JSON: key=value words would split a program path that holds a blank.
program_variable=$(python3 -c 'import json, sys; print(json.dumps({"glintwave_uninstaller": sys.argv[1]}))' "$program")
playbook=$scratch/serial.yml play serial --limit 'h01,h02,../outside/escaped' -e "$program_variable"
expect_status serial 0
expect_lines serial 3
expect_line serial '^h01: nothing to do'
expect_line serial '^h02: nothing to do'
expect_line serial '^\.\./outside/escaped: nothing to do'

echo "7. with --tags of something else: the summary stays, and says the removal did not run"
play tags --limit h01 --tags something-else
expect_status tags 0
expect_lines tags 1
expect_line tags '^h01: the removal did not run$'

echo "8. the hostile hosts"
play hostile -e glintwave_hosts=hostile
expect_status hostile 2
expect_lines hostile 3
expect_line hostile "^=1\+2: FAILED, no report: the report does not hold the catalog's components: .*vst3\\\\nhonest: success"
grep -q $'\e' "$output/run-hostile.log" && fail "run hostile: a raw escape character reached the controller's output"
grep -q '^honest' "$output/run-hostile.log" && fail "run hostile: a host forged a line"
expect_line hostile '^h06: FAILED, did not finish in time: no answer within 15 s$'
expect_recap hostile h06 'failed=1'
if [ -n "$accounts" ]; then
  expect_line hostile '^h07: FAILED \(exit 1\), removed 0 system components and 3 components in 3 of 4 accounts \(1 left out\), space freed not known, failed 1: account carol: did not finish in time$'
  for path in $(component_paths h07 dave "${home_names[@]}"); do
    on_ssh_host h07 test -e "$path" && fail "h07: dave's $path is still there"
  done
fi
python3 - "$reports/fleet.csv" <<'PYTHON' || fail "run hostile: fleet.csv, above"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8")))
cells = [cell for row in rows[1:] for cell in row]
problems = [c for c in cells if c[:1] in ("=", "+", "-", "@", "\t", "\r") or "\x1b" in c or "\n" in c]
if "'=1+2" not in [row[0] for row in rows[1:]]:
    problems.append("the host =1+2 is not written '=1+2: %s" % [row[0] for row in rows])
for problem in problems:
    print("FAIL: fleet.csv:", repr(problem), file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

echo "9. with the package per host, on h01 and on h02 whose /usr cannot be written (root's home only)"
mkdir -p "$scratch/package"
(cd "$binary_dir" && cpack -G DEB -B "$scratch/package" >"$output/cpack.log" 2>&1) || fail "cpack, see $output/cpack.log"
deb=$(find "$scratch/package" -maxdepth 1 -name '*.deb' | head -1)
install h01 root vst3
on_ssh_host h02 mount -o remount,ro /usr
mkdir -p "$scratch/host_vars"
printf 'glintwave_deb: %s\nglintwave_uninstaller: /usr/bin/glintwave-uninstaller\n' "$deb" >"$scratch/host_vars/h01.yml"
printf 'glintwave_deb: %s\n' "$deb" >"$scratch/host_vars/h02.yml"
play package --limit h01,h02 -e glintwave_accounts=none
expect_status package 2
expect_lines package 2
expect_line package '^h01: success, removed 1'
expect_line package '^h02: FAILED, the package was not installed: .*Read-only file system'
# The package went in and the plug-in went, in the one task that reaches the host.
expect_recap package h01 'changed=1 .*failed=0'
expect_recap package h02 'failed=1'
on_ssh_host h01 dpkg-query -W glintwave-uninstaller >/dev/null || fail "h01 has no package installed"

echo "9b. with the package, in check mode, on h02 that has no program yet"
play package-check --check --limit h02 -e glintwave_accounts=none
expect_status package-check 0
expect_line package-check '^h02: would install the package'
expect_recap package-check h02 'changed=1 .*failed=0'

echo "10. the same package again"
play package-again --limit h01 -e glintwave_accounts=none
expect_status package-again 0
expect_line package-again '^h01: nothing to do'
expect_recap package-again h01 'changed=0 .*failed=0'

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "fleet over ssh: all checks passed"
