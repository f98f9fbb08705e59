#!/usr/bin/env bash
# The fleet benchmark: the playbook, with the collection installed from its tarball, against the
# least play that does the same work (bare-removal.yml: one command per host that removes, as
# root, the system components and the components in every home), on private hosts over real ssh
# (tests/support/ssh_hosts.sh), as root. Every host has root and FLEET_BENCH_ACCOUNTS ordinary
# accounts (4 unless told), each with the three home components in their home, and the four
# system components. Each round installs everything afresh on every host before each play, runs
# the two plays one after the other in alternating order, checks after each play that nothing of
# any component is left on any host (a run that leaves something ends the benchmark), and takes
# the ratio of their wall-clock times; one warm-up pair is not counted. It prints min / median /
# max of the per-round ratios for each host count, with Ansible's defaults, and again with
# pipelining when FLEET_BENCH_PIPELINING=both (or only with it when =only). It measures and
# decides nothing.
# Usage: bash bench/fleet/fleet.sh [PAIRS] [HOST_COUNT...]   (5 pairs; 3, 10 and 30 hosts)
set -euo pipefail
if [ "${1-}" != --inside ]; then
  [ "$(id -u)" = 0 ] || { echo "the private hosts need root" >&2; exit 1; }
  exec unshare --mount --propagation private -- bash "$0" --inside "$@"
fi
shift
source_dir=$(realpath "$(dirname "$0")/../..")
pairs=${1:-5}
shift || true
counts=("$@")
[ $# -gt 0 ] || counts=(3 10 30)
accounts=${FLEET_BENCH_ACCOUNTS:-4}
program=$source_dir/build/src/app/glintwave-uninstaller
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
source "$source_dir/tests/support/ssh_hosts.sh"
source "$source_dir/tests/fleet/collection.sh"

work=$(mktemp -d /tmp/glintwave-fleet-bench.XXXXXX)
trap 'ssh_hosts_stop; rm -rf "$work"' EXIT
ssh_hosts_init "$work" "$program"
install_collection "$program" "$source_dir" "$work/controller"
largest=$(printf '%s\n' "${counts[@]}" | sort -n | tail -1)
hosts=()
for ((i = 1; i <= largest; i++)); do hosts+=("$(printf 'h%02d' "$i")"); done
echo "starting ${#hosts[@]} hosts with root and $accounts ordinary accounts each"
ssh_host_start "${hosts[@]}"

# The system components' paths, and the home components' paths relative to a home, as the
# program lists them for root.
mapfile -t system_paths < <(on_ssh_host h01 "$program" --list --json |
  python3 -c 'import json, sys
for c in json.load(sys.stdin)["components"]:
    if c["system"]: print(c["paths"][0])')
mapfile -t home_paths < <(on_ssh_host h01 "$program" --list --json |
  python3 -c 'import json, sys
for c in json.load(sys.stdin)["components"]:
    if not c["system"]: print(c["paths"][0][len("/root/"):])')
python3 -c 'import json, sys
n = int(sys.argv[1])
print(json.dumps({"bare_system_paths": sys.argv[2:2 + n], "bare_home_paths": sys.argv[2 + n:]}))' \
  "${#system_paths[@]}" "${system_paths[@]}" "${home_paths[@]}" >"$work/paths.json"
users=()
for ((i = 1; i <= accounts; i++)); do users+=("user$i"); done
for host in "${hosts[@]}"; do
  for user in "${users[@]}"; do on_ssh_host "$host" useradd --create-home "$user"; done
done

# The script that fills one host (install) or lists what is left on it (check): an absolute path
# is a system component's, a relative one a home component's, in /root and in every /home/*.
host_script='mode=$1; shift
for p; do
  case $p in
  /*) homes="" ;;
  *) homes="/root $(ls -d /home/* 2>/dev/null)" ;;
  esac
  for h in ${homes:-/}; do
    path=$p
    [ -z "$homes" ] || path=$h/$p
    if [ "$mode" = install ]; then
      mkdir -p "$path/Contents" && echo data >"$path/Contents/file"
      [ -z "$homes" ] || chown -R "$(stat -c %U "$h")" "$h/${p%%/*}"
    elif [ -e "$path" ]; then
      echo "left: $path"
    fi
  done
done'
fill() {
  local host
  for host in "$@"; do
    on_ssh_host "$host" sh -c "$host_script" sh install "${system_paths[@]}" "${home_paths[@]}"
  done
}
check_empty() {
  local host left
  for host in "$@"; do
    left=$(on_ssh_host "$host" sh -c "$host_script" sh check "${system_paths[@]}" "${home_paths[@]}")
    [ -z "$left" ] || { echo "$host after $playbook_name: $left" >&2; exit 1; }
  done
}

# run PLAYBOOK COUNT: the seconds one play takes on the first COUNT hosts, checked to leave nothing.
run() {
  local playbook=$1 count=$2 start end status=0
  playbook_name=$(basename "$playbook")
  fill "${hosts[@]:0:count}"
  start=$(date +%s.%N)
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/controller" LANG=C.UTF-8 ANSIBLE_NOCOLOR=1 \
    ANSIBLE_PIPELINING="$pipelining" "${collection_env[@]}" \
    ansible-playbook -i "$work/inventory-$count.ini" -e "@$work/paths.json" \
    -e "glintwave_report_dir=$work/reports" "$playbook" >"$work/last.log" 2>&1 || status=$?
  end=$(date +%s.%N)
  if [ "$status" != 0 ]; then
    echo "$playbook failed with status $status:" >&2
    cat "$work/last.log" >&2
    exit 1
  fi
  check_empty "${hosts[@]:0:count}"
  awk -v start="$start" -v end="$end" 'BEGIN { print end - start }'
}

playbook=$source_dir/deploy/ansible/remove-glintwave.yml
bare=$source_dir/bench/fleet/bare-removal.yml
case ${FLEET_BENCH_PIPELINING-} in
  both) settings=(0 1) ;;
  only) settings=(1) ;;
  *) settings=(0) ;;
esac
for pipelining in "${settings[@]}"; do
  label=$([ "$pipelining" = 1 ] && echo "with pipelining" || echo "Ansible's defaults")
  for count in "${counts[@]}"; do
    {
      echo "[fleet]"
      for host in "${hosts[@]:0:count}"; do ssh_host_inventory_line "$host"; done
      echo "[fleet:vars]"
      ssh_inventory_vars
      echo "glintwave_uninstaller=$program"
    } >"$work/inventory-$count.ini"
    run "$playbook" "$count" >/dev/null
    run "$bare" "$count" >/dev/null
    : >"$work/ratios-$count"
    for ((round = 1; round <= pairs; round++)); do
      if ((round % 2)); then
        t_playbook=$(run "$playbook" "$count")
        t_bare=$(run "$bare" "$count")
      else
        t_bare=$(run "$bare" "$count")
        t_playbook=$(run "$playbook" "$count")
      fi
      printf '%s, %d hosts, round %d: playbook %.2f s, bare play %.2f s\n' "$label" "$count" "$round" "$t_playbook" "$t_bare"
      echo "$t_playbook $t_bare" >>"$work/ratios-$count"
    done
    python3 - "$label" "$count" "$work/ratios-$count" <<'PYTHON'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[3])]
ratios = sorted(p / b for p, b in rows)
print("%s, %s hosts: playbook / bare play  min %.2f  median %.2f  max %.2f  (median times %.2f s / %.2f s)"
      % (sys.argv[1], sys.argv[2], ratios[0], statistics.median(ratios), ratios[-1],
         statistics.median(p for p, _ in rows), statistics.median(b for _, b in rows)), flush=True)
PYTHON
  done
done
