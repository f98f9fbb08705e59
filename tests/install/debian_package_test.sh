#!/usr/bin/env bash
# The program installs like every other desktop program, inside the throwaway root of
# run-sandboxed.sh:
#   1. `cmake --install` places the program, its privileged helper, its desktop entry, its icon and
#      the helper's polkit policy, and nothing else; the entry is valid and names that program and
#      that icon; the icon shows the logo's picture; the policy names the helper below the prefix;
#   2. CPack makes a Debian package of those files, whose dependencies this machine satisfies;
#   3. dpkg installs it into a fresh root folder, and the program, started from the installed
#      path as the entry's Exec line says, shows its window with an icon and the window class
#      that the entry names;
#   4. dpkg removes it again and leaves nothing behind.
# Usage: debian_package_test.sh BINARY_DIR SOURCE_DIR SCREENSHOT_FOLDER
set -euo pipefail
binary_dir=$1 source_dir=$2 screens=$3
source "$source_dir/scripts/lib/components.sh"
source "$source_dir/scripts/lib/x_session.sh"
source "$source_dir/scripts/lib/checks.sh"
require_sandbox

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
mkdir -p "$screens"
failure_screenshot=$screens/installed-program-failure.png

name=glintwave-uninstaller
entry=share/applications/$name.desktop
icon=share/icons/hicolor/scalable/apps/$name.svg
helper=libexec/glintwave-uninstaller/remove-system-components
policy=share/polkit-1/actions/com.korvaneulmstead.GlintwaveUninstaller.policy

echo "1. cmake --install"
prefix=$work/prefix
cmake --install "$binary_dir" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
check "exactly the program, its helper, its entry, its icon and its policy are installed (got: $installed)" \
  test "$installed" = "./bin/$name ./$helper ./$entry ./$icon ./$policy "
check "the program is executable" test -x "$prefix/bin/$name"
check "the helper is executable" test -x "$prefix/$helper"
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
check "the entry names the installed icon" test "$(entry_value Icon)" = "$name"
check "the entry names the program's window class" test "$(entry_value StartupWMClass)" = "$name"
rsvg-convert --width 80 --height 80 "$prefix/$icon" --output "$work/icon.png"
compare -metric RMSE "$source_dir/resources/logo.png" "$work/icon.png" null: 2>"$work/rmse" || true
difference=$(sed 's/.*(\(.*\))/\1/' "$work/rmse")
check "the icon shows the logo's picture (difference $difference)" \
  awk -v d="$difference" 'BEGIN { exit !(d < 0.05) }'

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
  test "$contents" = "./usr/bin/$name ./usr/$helper ./usr/$entry ./usr/$icon ./usr/$policy "
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/$policy" >"$work/packaged.policy"
check "the packaged policy names the helper's path on the installed system" \
  test "$(policy_value 'annotate[@key="org.freedesktop.policykit.exec.path"]' "$work/packaged.policy")" = "/usr/$helper"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libglib2.0-0 libc6; do
  check "the package depends on $library" grep -q "\b$library\b" <<<"$depends"
done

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

install_component "${system_components[0]}"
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

echo "4. dpkg removes it"
dpkg_in_root --purge "$name" >/dev/null
check "dpkg no longer knows the package" \
  test -z "$(dpkg-query --root="$root" --show "$name" 2>/dev/null || true)"
check "nothing of the package is left (found: $(find "$root/usr" 2>/dev/null | head -3))" \
  test ! -e "$root/usr"

echo "the package installs, starts and removes cleanly; screenshot in $screens"
