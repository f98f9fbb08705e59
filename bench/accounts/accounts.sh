#!/usr/bin/env bash
# The removal of every account's home components at the scale of a directory service: the
# program's --remove --all-users against a root shell loop and a per-account setpriv loop, for
# databases of N accounts, each in a sandbox of its own over a generated user database.
# Run as root, after building the program. Usage: bash bench/accounts/accounts.sh [ROUNDS] [N...]
# (5 rounds, and 100, 1000 and 10000 accounts, unless told).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(id -u)" != 0 ]; then
  echo "acting as other accounts needs root" >&2
  exit 1
fi
rounds=${1:-5}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 1000 10000)
program=$PWD/build/src/app/glintwave-uninstaller
[ -x "$program" ] || {
  echo "build the program first: $program is missing" >&2
  exit 1
}

database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
for count in "${counts[@]}"; do
  python3 bench/accounts/accounts.py database "$count" "$database"
  bash tests/support/run-sandboxed.sh \
    --bind-over "$database/passwd" /etc/passwd \
    --bind-over "$database/group" /etc/group \
    --bind-over "$database/login.defs" /etc/login.defs \
    --bind-over "$database/nsswitch.conf" /etc/nsswitch.conf \
    "$PWD" "$PWD/build" \
    python3 "$PWD/bench/accounts/accounts.py" run "$count" "$rounds" "$program"
done
