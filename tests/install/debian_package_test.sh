#!/usr/bin/env bash
# The program installs like every other desktop program, inside the throwaway root of
# run-sandboxed.sh:
#   1. `cmake --install` places the program, its privileged helper and the helper's polkit policy,
#      its desktop entry, its icons, its AppStream metadata, its manual page, its copyright and
#      changelog, and nothing else; the entry and the metadata are valid and name that program
#      and that icon; every icon shows the logo's picture; the policy names the helper below the
#      prefix;
#   2. CPack makes a Debian package of those files, whose dependencies this machine satisfies and
#      in which lintian finds no error and no warning;
#   3. dpkg installs it into a fresh root folder, and the program, started from the installed
#      path as the entry's Exec line says, shows its window with an icon and the window class
#      that the entry names;
#   4. in a root whose /usr/bin and package database are the fresh root's, a whole run of the
#      installed program ends at "Close" and leaves the program to dpkg, while a copy of it put
#      in the home folder moves itself to the Trash;
#   5. dpkg removes it again and leaves nothing behind.
# Usage: debian_package_test.sh BINARY_DIR SOURCE_DIR SCREENSHOT_FOLDER
set -euo pipefail
binary_dir=$1 source_dir=$2 screens=$3
source "$source_dir/tests/e2e/driving.sh"
require_sandbox

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
mkdir -p "$screens"
failure_screenshot=$screens/installed-program-failure.png

name=glintwave-uninstaller
id=com.korvaneulmstead.GlintwaveUninstaller
entry=share/applications/$id.desktop
icons=share/icons/hicolor
metainfo=share/metainfo/$id.metainfo.xml
doc=share/doc/$name
manual=share/man/man1/$name.1.gz
helper=libexec/glintwave-uninstaller/remove-system-components
runner=libexec/glintwave-uninstaller/run-as-accounts
policy=share/polkit-1/actions/$id.policy
overrides=share/lintian/overrides/$name
# Every file installed, below the prefix.
installed_files=(bin/$name $helper $runner $policy $entry $doc/changelog.gz $doc/copyright
  $icons/256x256/apps/$id.png $icons/48x48/apps/$id.png $icons/scalable/apps/$id.svg
  $manual $metainfo $overrides)
# expected_files PREFIX: those files below PREFIX, in the order and form of `find | sort`.
expected_files() { printf "$1%s\n" "${installed_files[@]}" | sort | tr '\n' ' '; }

echo "1. cmake --install"
prefix=$work/prefix
cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
check "exactly the program, its helper and policy, its account runner, its metadata and what lintian is told are installed (got: $installed)" \
  test "$installed" = "$(expected_files ./)"
check "the program is executable" test -x "$prefix/bin/$name"
check "the helper is executable" test -x "$prefix/$helper"
check "the account runner is executable" test -x "$prefix/$runner"
# The action that pkexec finds for the helper: named by its path below the prefix of this install.
policy_value() { xmllint --xpath "string(/policyconfig/action/$1)" "$2"; }
check "the policy is well-formed" xmllint --noout "$prefix/$policy"
check "the policy's action names the installed helper" \
  test "$(policy_value 'annotate[@key="org.freedesktop.policykit.exec.path"]' "$prefix/$policy")" = "$prefix/$helper"
check "the policy asks for an administrator in every session" \
  test "$(policy_value 'defaults' "$prefix/$policy" | tr -d ' \n')" = auth_adminauth_adminauth_admin
check "the desktop entry is valid" desktop-file-validate "$prefix/$entry"
entry_value() { sed -n "s/^$1=//p" "$prefix/$entry"; }
check "the entry starts the installed program" test "$(entry_value Exec)" = "$name"
check "the entry names the installed icon" test "$(entry_value Icon)" = "$id"
check "the entry names the program's window class" test "$(entry_value StartupWMClass)" = "$name"
# Pedantic too, but for the capital letters of the application ID, which stays as it is.
appstream_issues() {
  appstreamcli validate --pedantic --no-net --format=yaml "$prefix/$metainfo" |
    sed -n 's/^- tag: //p' | grep -v '^cid-contains-uppercase-letter$' || true
}
check "the AppStream metadata is valid even to the pedantic validator" \
  test -z "$(appstream_issues)"
# The entry and the metadata speak the window's four languages.
for language in de es fr ja; do
  for key in Name GenericName Comment; do
    check "the entry has a $language $key" grep -q "^$key\[$language\]=" "$prefix/$entry"
  done
  for element in name summary description/p; do
    check "the metadata has a $language $element" \
      test -n "$(xmllint --xpath "string(/component/$element[@xml:lang=\"$language\"])" \
        "$prefix/$metainfo")"
  done
done
# The newest release of the metadata is the newest entry of the package's changelog.
release=$(xmllint --xpath 'concat(//releases/release[1]/@version, " ", //releases/release[1]/@date)' \
  "$prefix/$metainfo")
newest=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)
newest_date=$(date -u -d "$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Date)" +%F)
check "the metadata's release ($release) is the changelog's ($newest $newest_date)" \
  test "$release" = "$newest $newest_date"
check "the metadata launches the entry" \
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/$metainfo"
check "the metadata provides the installed program" \
  test "$(xmllint --xpath 'string(/component/provides/binary)' "$prefix/$metainfo")" = "$name"

# looks_like_logo PNG: whether a picture, at whatever size, shows the logo.
looks_like_logo() {
  convert "$1" -resize 80x80 "$work/icon.png"
  compare -metric RMSE "$source_dir/resources/logo.png" "$work/icon.png" null: 2>"$work/rmse" || true
  difference=$(sed 's/.*(\(.*\))/\1/' "$work/rmse")
  awk -v d="$difference" 'BEGIN { exit !(d < 0.05) }'
}
rsvg-convert --width 80 --height 80 "$prefix/$icons/scalable/apps/$id.svg" --output "$work/svg.png"
check "the scalable icon shows the logo's picture" looks_like_logo "$work/svg.png"
for size in 48 256; do
  png=$prefix/$icons/${size}x$size/apps/$id.png
  check "the $size-pixel icon is ${size}x$size" test "$(identify -format %wx%h "$png")" = "${size}x$size"
  check "the $size-pixel icon shows the logo's picture" looks_like_logo "$png"
done
check "the manual page reads without a warning" \
  test -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/$manual" 2>&1 >/dev/null)"

echo "2. cpack"
cpack -G DEB -B "$work/package" --config "$binary_dir/CPackConfig.cmake" >/dev/null
packages=("$work"/package/*.deb)
check "one package is made" test ${#packages[@]} -eq 1
deb=${packages[0]}
check "the package is named after the program" test "$(dpkg-deb --field "$deb" Package)" = "$name"
check "the package is built for this machine" \
  test "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)"
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')
check "the package holds the installed files below /usr (got: $contents)" \
  test "$contents" = "$(expected_files ./usr/)"
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/$policy" >"$work/packaged.policy"
check "the packaged policy names the helper's path on the installed system" \
  test "$(policy_value 'annotate[@key="org.freedesktop.policykit.exec.path"]' "$work/packaged.policy")" = "/usr/$helper"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libglib2.0-0 libsystemd0 libc6; do
  check "the package depends on $library" grep -q "\b$library\b" <<<"$depends"
done
# Informational tags are shown too, for the record; errors and warnings fail the test.
lintian --display-info --fail-on error,warning "$deb" | tee "$work/lintian" ||
  fail "lintian finds errors or warnings: $(cat "$work/lintian")"

echo "3. dpkg installs it into a fresh root; the installed program starts"
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/available"
# The fresh root knows the packages this one depends on, as this machine has them, so dpkg
# checks the dependencies for real.
: >"$admin/status"
for dependency in $(tr ',' '\n' <<<"$depends" | sed 's/|.*//; s/(.*//; s/:.*//'); do
  dpkg-query --status "$dependency" >>"$admin/status" ||
    fail "the dependency $dependency is not installed here"
  echo >>"$admin/status"
  # Its files belong to this machine, not to the fresh root.
  touch "$admin/info/$(dpkg-query --show --showformat='${binary:Package}' "$dependency").list"
done
dpkg_in_root() { dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null "$@"; }
dpkg_in_root --install "$deb" >/dev/null
check "dpkg has the package installed" \
  test "$(dpkg-query --root="$root" --show --showformat='${db:Status-Abbrev}' "$name")" = "ii "
check "the program lies at its installed path" test -x "$root/usr/bin/$name"

read_components "$root/usr/bin/$name"
install_component "${component_path[vst3]}"
start_xvfb
# As a launcher does: the entry's Exec line, found on a PATH that holds the installed folder.
PATH="$root/usr/bin:$PATH" "$(entry_value Exec)" &
program_pid=$!
window=$(wait_for_window "Glintwave Uninstaller") || fail "the installed program shows no window"
wait_for_first_paint || fail "the installed program's window is never drawn"
check "the running program is the installed one" \
  test "$(readlink "/proc/$program_pid/exe")" = "$root/usr/bin/$name"
check "the window's class is the one the entry names" \
  grep -q "\"$name\"" <<<"$(xprop -id "$window" WM_CLASS)"
check "the window carries an icon" grep -q "^_NET_WM_ICON(CARDINAL) = " <<<"$(xprop -id "$window" _NET_WM_ICON)"
screenshot "$screens/installed-program.png"
close_window "$window"
wait_for_exit "$program_pid" 30 || fail "the installed program does not end"
check "the installed program ends normally (status $exit_status)" test "$exit_status" = 0

echo "4. a whole run of the installed program leaves it to dpkg"
# A root in which the program lies where dpkg put it and dpkg's database is the fresh root's: the
# rest of this sandbox's root, with the fresh root's /usr/bin and /var/lib/dpkg in place, and the
# machine's dpkg-query in that /usr/bin, for the program to ask. The program runs as root, who
# could move it to the Trash. bubblewrap binds dpkg-query onto a file of the same name; it is made
# here, before anything is recorded, and goes again before dpkg looks at its files.
query=$root/usr/bin/dpkg-query
touch "$query"
in_installed_root=(bwrap --dev-bind / / --bind "$root/usr/bin" /usr/bin
  --ro-bind /usr/bin/dpkg-query /usr/bin/dpkg-query --bind "$admin" /var/lib/dpkg)
# whole_run PROGRAM SCREENSHOT: starts PROGRAM in that root with the settings installed, removes
# them, saves a screenshot of the outcome and presses "Close".
whole_run() {
  install_component "${component_path[settings]}"
  program_copy=$1
  launch_program "${in_installed_root[@]}"
  confirm_removal
  check "the settings are removed" test ! -e "${component_path[settings]}"
  screenshot "$screens/$2"
  press Return
  wait_for_exit "$program_pid" 30 || fail "Close does not end the program"
  check "the program ends normally (status $exit_status)" test "$exit_status" = 0
}
empty_machine
usr_bin_before=$(find "$root/usr/bin" -printf '%p %s %T@\n')
whole_run "/usr/bin/$name" installed-program-finished.png
check "the installed program stays" test -x "$root/usr/bin/$name"
check "nothing in /usr/bin changes" test "$(find "$root/usr/bin" -printf '%p %s %T@\n')" = "$usr_bin_before"
check "nothing is put in the Trash" test ! -e "$trash"

empty_machine
copy_folder=$(mktemp -d "$HOME/Downloads.XXXXXX")
chmod 755 "$copy_folder"
cp "$root/usr/bin/$name" "$copy_folder/"
whole_run "$copy_folder/$name" copied-program-finished.png
check "a copy outside the package moves itself to the Trash" test -f "$trash/files/$name"
check "the copy left its folder" test ! -e "$copy_folder/$name"
check "the installed program still stays" test -x "$root/usr/bin/$name"
# The two finished windows differ only in the footer's note, which the copy alone shows.
different=$(compare -metric AE "$screens/installed-program-finished.png" \
  "$screens/copied-program-finished.png" null: 2>&1 || true)
check "only the copy's window shows the self-removal note ($different pixels differ)" \
  test "$different" -gt 0
rm "$query"
check "dpkg finds the package as it installed it" \
  test -z "$(dpkg --root="$root" --verify "$name" 2>&1)"

echo "5. dpkg removes it"
dpkg_in_root --purge "$name" >/dev/null
check "dpkg no longer knows the package" \
  test -z "$(dpkg-query --root="$root" --show "$name" 2>/dev/null || true)"
check "nothing of the package is left (found: $(find "$root/usr" 2>/dev/null | head -3))" \
  test ! -e "$root/usr"

echo "the package installs, starts and removes cleanly; screenshot in $screens"
