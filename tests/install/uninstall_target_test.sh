#!/usr/bin/env bash
# The build's `uninstall` target removes what `cmake --install` placed, inside the throwaway root of
# run-sandboxed.sh, for an install below a prefix and for one below a DESTDIR, as CPack stages a
# package:
#   1. every file that install_manifest.txt lists is gone, and nothing else is;
#   2. a file of someone else's in a folder the program shares (bin/, share/applications/) or in
#      one of the program's own stays, and so does its folder; the program's own folders go once
#      they are empty;
#   3. the manifest and DESTDIR record that the build held before the test are put back.
# Usage: uninstall_target_test.sh BINARY_DIR SOURCE_DIR
set -euo pipefail
binary_dir=$1 source_dir=$2
source "$source_dir/scripts/lib/components.sh"
source "$source_dir/scripts/lib/checks.sh"
require_sandbox

work=$(mktemp -d)
records=(install_manifest.txt install_destdir.txt)
for record in "${records[@]}"; do
  [ ! -e "$binary_dir/$record" ] || cp -p "$binary_dir/$record" "$work/$record"
done
restore_records() {
  for record in "${records[@]}"; do
    rm -f "$binary_dir/$record"
    [ ! -e "$work/$record" ] || cp -p "$work/$record" "$binary_dir/$record"
  done
  rm -rf "$work"
}
trap restore_records EXIT

# files_below FOLDER: every file and link below FOLDER, sorted.
files_below() { (cd "$1" && find . ! -type d | sort); }

while IFS='|' read -r what destdir prefix; do
  echo "$what"
  # Where the files land: the prefix, below the DESTDIR when there is one.
  top=$destdir$prefix
  rm -rf "$work/stage" "$work/prefix"
  # Someone else's files, there before the program came.
  mkdir -p "$top/bin" "$top/share/applications"
  echo other >"$top/bin/other-program"
  echo other >"$top/share/applications/other.desktop"
  DESTDIR=$destdir cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
  listed=$(sed "s|^|$destdir|" "$binary_dir/install_manifest.txt")
  check "$what: the install placed the program" test -x "$top/bin/glintwave-uninstaller"
  # Put beside the program's own files, after the install.
  echo mine >"$top/share/doc/glintwave-uninstaller/notes.txt"

  cmake --build "$binary_dir" --target uninstall >/dev/null

  while read -r file; do
    check "$what: $file is removed" test ! -e "$file"
  done <<<"$listed"
  left=$(files_below "$top" | tr '\n' ' ')
  check "$what: only the others' files are left (got: $left)" test "$left" = \
    "./bin/other-program ./share/applications/other.desktop ./share/doc/glintwave-uninstaller/notes.txt "
  check "$what: the program's emptied folder is removed" \
    test ! -e "$top/libexec/glintwave-uninstaller"
  check "$what: a folder that another program shares stays" test -d "$top/share/applications"
done <<CASES
below a prefix||$work/prefix
below a DESTDIR, as CPack stages a package|$work/stage|/usr
CASES

echo "the uninstall target removes exactly what the install placed"
