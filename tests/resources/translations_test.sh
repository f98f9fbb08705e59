#!/usr/bin/env bash
# The translations keep up with the code: lupdate, run over the views and the application shell
# as `--target update_translations` runs it, changes none of the committed .ts files (no text was
# added, changed or dropped without them), and every message of every language is translated.
# Usage: translations_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1 source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

shopt -s nullglob
files=("$source_dir"/resources/translations/glintwave_*.ts)
[ ${#files[@]} -ge 4 ] || fail "expected the German, Spanish, French and Japanese files"
for ts in "${files[@]}"; do
  name=$(basename "$ts")
  copy="$work/$name"
  cp "$ts" "$copy"
  "$lupdate" -silent -no-obsolete -locations none "$source_dir/src/ui" "$source_dir/src/app" \
    -ts "$copy"
  diff -u "$ts" "$copy" ||
    fail "$name is behind the code: cmake --build build --target update_translations"
  messages=$(grep -c '<message>' "$copy" || true)
  [ "$messages" -gt 0 ] || fail "$name holds no message"
  if grep -n -E 'type="(unfinished|vanished|obsolete)"|<translation/>|<translation></translation>' \
    "$copy"; then
    fail "$name has messages without a translation"
  fi
  echo "$name: $messages messages, all translated"
done
[ "$failures" -eq 0 ]
