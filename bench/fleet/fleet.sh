#!/usr/bin/env bash
# The fleet benchmark: the playbook against a bare play that runs rm -rf of the same seven paths
# (bare-removal.yml), on private hosts over real ssh (tests/support/ssh_hosts.sh), as root. Each
# round installs the seven components on every host before each play, runs the two plays one
# after the other, in alternating order, and takes the ratio of their wall-clock times; one
# warm-up pair is not counted. It prints min / median / max of the per-round ratios for each
# host count. It measures and decides nothing.
# Usage: bash bench/fleet/fleet.sh [PAIRS] [HOST_COUNT...]   (5 pairs; 3 and 10 hosts)
# Extra options for both plays may come in FLEET_BENCH_ARGS, e.g. "-e glintwave_accounts=none".
set -euo pipefail
if [ "${1-}" != --inside ]; then
  [ "$(id -u)" = 0 ] || { echo "the private hosts need root" >&2; exit 1; }
  exec unshare --mount --propagation private -- bash "$0" --inside "$@"
fi
shift
source_dir=$(realpath "$(dirname "$0")/../..")
pairs=${1:-5}
shift || true
counts=("${@:-3}")
[ $# -gt 0 ] || counts=(3 10)
program=$source_dir/build/src/app/glintwave-uninstaller
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
source "$source_dir/tests/support/ssh_hosts.sh"

work=$(mktemp -d /tmp/glintwave-fleet-bench.XXXXXX)
trap 'ssh_hosts_stop; rm -rf "$work"' EXIT
ssh_hosts_init "$work" "$program"
largest=$(printf '%s\n' "${counts[@]}" | sort -n | tail -1)
hosts=()
for ((i = 1; i <= largest; i++)); do hosts+=("$(printf 'h%02d' "$i")"); done
echo "starting ${#hosts[@]} hosts"
ssh_host_start "${hosts[@]}"

# The seven paths, for root's home on a host, as the program lists them.
mapfile -t paths < <(on_ssh_host h01 "$program" --list --json |
  python3 -c 'import json, sys
for c in json.load(sys.stdin)["components"]: print(c["paths"][0])')
install_components() {
  local host
  for host in "$@"; do
    on_ssh_host "$host" sh -c 'for p; do mkdir -p "$p/Contents" && echo data >"$p/Contents/file"; done' \
      sh "${paths[@]}"
  done
}
python3 -c 'import json, sys; print(json.dumps({"bare_paths": sys.argv[1:]}))' "${paths[@]}" >"$work/paths.json"

# run PLAYBOOK COUNT: the seconds one play takes on the first COUNT hosts.
run() {
  local playbook=$1 count=$2 start end status=0
  install_components "${hosts[@]:0:count}"
  start=$(date +%s.%N)
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/controller" LANG=C.UTF-8 ANSIBLE_NOCOLOR=1 \
    ansible-playbook -i "$work/inventory-$count.ini" -e "@$work/paths.json" \
    -e "bare_fetch_dir=$work/fetched glintwave_report_dir=$work/reports" ${FLEET_BENCH_ARGS-} \
    "$playbook" >"$work/last.log" 2>&1 || status=$?
  end=$(date +%s.%N)
  if [ "$status" != 0 ]; then
    echo "$playbook failed with status $status:" >&2
    cat "$work/last.log" >&2
    exit 1
  fi
  awk -v start="$start" -v end="$end" 'BEGIN { print end - start }'
}

playbook=$source_dir/deploy/ansible/remove-glintwave.yml
bare=$source_dir/bench/fleet/bare-removal.yml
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
    printf '%d hosts, round %d: playbook %.2f s, bare play %.2f s\n' "$count" "$round" "$t_playbook" "$t_bare"
    echo "$t_playbook $t_bare" >>"$work/ratios-$count"
  done
  python3 - "$count" "$work/ratios-$count" <<'PYTHON'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[2])]
ratios = sorted(p / b for p, b in rows)
print("%s hosts: playbook / bare play  min %.2f  median %.2f  max %.2f  (median times %.2f s / %.2f s)"
      % (sys.argv[1], ratios[0], statistics.median(ratios), ratios[-1],
         statistics.median(p for p, _ in rows), statistics.median(b for _, b in rows)))
PYTHON
done
