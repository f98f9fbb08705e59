#!/usr/bin/env bash
# The build's `uninstall` target removes what `cmake --install` placed, inside the throwaway root of
# run-sandboxed.sh, for an install below a prefix and for one below a DESTDIR, as CPack stages a
# package:
#   1. every file that install_manifest.txt lists is gone, and nothing else is;
#   2. a file of someone else's in a folder the program shares (bin/, share/applications/) or in
#      one of the program's own stays, and so does its folder; the program's own folders go once
#      they are empty, and so does every folder the install made, up to the prefix or the DESTDIR
#      when the install made those too (after two installs in a row as after one), while an empty
#      folder that was there before stays;
#   3. the records of the install that the build held before the test are put back.
# Usage: uninstall_target_test.sh BINARY_DIR SOURCE_DIR
set -euo pipefail
binary_dir=$1 source_dir=$2
source "$source_dir/scripts/lib/components.sh"
source "$source_dir/scripts/lib/checks.sh"
require_sandbox

work=$(mktemp -d)
records=(install_manifest.txt install_destdir.txt install_made_folders.txt)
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
# empty_folders_below FOLDER: every empty folder below FOLDER, sorted.
empty_folders_below() { (cd "$1" && find . -mindepth 1 -type d -empty | sort); }

while IFS='|' read -r what destdir prefix others installs; do
  echo "$what"
  # Where the files land: the prefix, below the DESTDIR when there is one.
  top=$destdir$prefix
  rm -rf "$work/stage" "$work/prefix"
  if [ "$others" = others ]; then
    # Someone else's files, and an empty folder, there before the program came.
    mkdir -p "$top/bin" "$top/share/applications" "$top/share/man/man1"
    echo other >"$top/bin/other-program"
    echo other >"$top/share/applications/other.desktop"
  fi
  for _ in $(seq "$installs"); do
    DESTDIR=$destdir cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
  done
  listed=$(sed "s|^|$destdir|" "$binary_dir/install_manifest.txt")
  check "$what: the install placed the program" test -x "$top/bin/glintwave-uninstaller"
  if [ "$others" = others ]; then
    # Put beside the program's own files, after the install.
    echo mine >"$top/share/doc/glintwave-uninstaller/notes.txt"
  fi

  cmake --build "$binary_dir" --target uninstall >/dev/null

  while read -r file; do
    check "$what: $file is removed" test ! -e "$file"
  done <<<"$listed"
  if [ "$others" = others ]; then
    left=$(files_below "$top" | tr '\n' ' ')
    check "$what: only the others' files are left (got: $left)" test "$left" = \
      "./bin/other-program ./share/applications/other.desktop ./share/doc/glintwave-uninstaller/notes.txt "
    check "$what: a folder that another program shares stays" test -d "$top/share/applications"
    empty=$(empty_folders_below "$top" | tr '\n' ' ')
    check "$what: the folders the install made are removed, the empty one that was there stays (got: $empty)" \
      test "$empty" = "./share/man/man1 "
  else
    check "$what: every folder the install made is removed" test ! -e "${destdir:-$prefix}"
    check "$what: the folder it was made in stays" test -d "$work"
  fi
done <<CASES
below a prefix that holds others' files||$work/prefix|others|1
below a DESTDIR, as CPack stages a package|$work/stage|/usr|others|1
below a prefix that did not exist||$work/prefix|none|1
below a prefix that did not exist, installed twice||$work/prefix|none|2
below a DESTDIR that did not exist|$work/stage|/usr|none|1
CASES

echo "the uninstall target removes exactly what the install placed, and the folders it made"
