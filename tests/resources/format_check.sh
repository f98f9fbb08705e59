#!/usr/bin/env bash
# The C++ of the tree is formatted as .clang-format says: clang-format changes nothing in any
# source, header or test. Prints each change it would make.
# Usage: format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no C++ file found below $1" >&2; exit 1; }
# One run over every file; --dry-run prints each change it would make and --Werror fails on it.
if ! clang-format --style=file --dry-run --Werror "${files[@]}"; then
  echo "not formatted as .clang-format says; run clang-format -i on the files named above" >&2
  exit 1
fi
echo "formatted: ${#files[@]} files"
