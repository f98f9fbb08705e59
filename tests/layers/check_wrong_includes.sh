#!/usr/bin/env bash
# Builds each deliberately wrong include of this folder and expects the compiler to refuse it for
# the one reason that matters: the header it names is not found from that layer.
# Usage: check_wrong_includes.sh BINARY_DIR TARGET=HEADER...
set -uo pipefail
binary_dir=$1
shift
failures=0
for pair in "$@"; do
  target=${pair%%=*} header=${pair#*=}
  output=$(cmake --build "$binary_dir" --target "$target" 2>&1)
  if [ $? -eq 0 ]; then
    echo "FAIL: $target built, though it includes $header"
    failures=$((failures + 1))
  elif ! grep -q "$header: No such file or directory" <<<"$output"; then
    echo "FAIL: $target failed for another reason than a missing $header:"
    echo "$output" | tail -n 20
    failures=$((failures + 1))
  else
    echo "ok: $target cannot include $header"
  fi
done
[ "$failures" -eq 0 ]
