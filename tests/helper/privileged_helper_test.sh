#!/usr/bin/env bash
# Runs the privileged helper as root inside run-sandboxed.sh, with a stand-in grep that records
# its environment and descriptors: scripts the program composes run, with a fixed environment and
# no descriptor of the caller's but the standard three, and the helper's reply says what root
# sees left, a read-only folder included; every near miss is refused with the
# helper's own status, and nothing of it runs; a folder on the way that others could change, or a
# link planted there, makes it refuse the whole script, while an administrator's own link is
# followed; another file system mounted inside a component, or a user's FUSE mount on the way,
# makes it refuse the whole script too.
# Usage: privileged_helper_test.sh HELPER DRIVER
set -uo pipefail
helper=$1 driver=$2
[ "${GLINTWAVE_SANDBOX-}" = 1 ] || { echo "must run inside the sandbox" >&2; exit 2; }
source "$(dirname "$0")/../support/install-components.sh" "$driver"

home=/home/tester
read_catalog "$home"
# The helper's statuses, as the program and the helper share them (set by ctest).
refused_status=$GLINTWAVE_HELPER_REFUSED_STATUS
untrusted_status=$GLINTWAVE_HELPER_UNTRUSTED_PLACE_STATUS
mount_inside_status=$GLINTWAVE_HELPER_MOUNT_INSIDE_STATUS
nobody=65534
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# has_line FILE LINE: whether FILE holds LINE as one whole line (grep is the stand-in here).
has_line() {
  local line
  while IFS= read -r line; do [ "$line" = "$2" ] && return 0; done <"$1"
  return 1
}

mapfile -t line <<<"$full_admin_script"
vst3=${component_path[vst3]}
component=${component_path[au]}
# The folder that the factory presets' removal leaves empty, and so prunes.
vendor=$(dirname "${component_path[factory-presets]}")

# Two of the fifteen scripts the program composes; the caller's environment is a desktop's.
install_components "$home"
rm -f /tmp/grep-environment
env -i LANG=C.UTF-8 LC_CTYPE=C.UTF-8 DISPLAY=:0 XAUTHORITY=/home/tester/.Xauthority \
  HOME=/root PATH=/tmp:/usr/bin:/bin IFS=/ "$helper" "${line[0]}" 2>/tmp/helper-errors
status=$?
[ "$status" = 0 ] || fail "the VST3 alone: status $status: $(cat /tmp/helper-errors)"
[ ! -e "$vst3" ] || fail "the VST3 alone: not removed"
[ -e "$component" ] || fail "the VST3 alone: the Audio Unit went too"

install_components "$home"
# Descriptors the caller left open, as a shell does with those it redirects.
echo marker >/tmp/inherited-descriptor
env -i LANG=C.UTF-8 LC_CTYPE=C.UTF-8 DISPLAY=:0 XAUTHORITY=/home/tester/.Xauthority \
  HOME=/root PATH=/tmp:/usr/bin:/bin IFS=/ "$helper" "$full_admin_script" 2>/tmp/helper-errors \
  >/tmp/helper-reply 7</tmp/inherited-descriptor 251</tmp/inherited-descriptor
status=$?
[ "$status" = 0 ] || fail "all four: status $status: $(cat /tmp/helper-errors)"
# The reply: what root sees of each system path after the script, one line each, in path order.
expected_reply=$({
  echo "glintwave-helper-reply 1"
  for name in "${component_names[@]}"; do
    [ "${component_kind[$name]}" = system ] && echo "absent ${component_path[$name]}"
  done | LC_ALL=C sort
  echo end
})
[ "$(cat /tmp/helper-reply)" = "$expected_reply" ] || fail "all four: the reply was:
$(cat /tmp/helper-reply)"
for name in "${component_names[@]}"; do
  path=${component_path[$name]}
  if [ "${component_kind[$name]}" = system ]; then
    [ ! -e "$path" ] || fail "all four: $path left behind"
  else
    [ -e "$path" ] || fail "all four: a user component went too: $path"
  fi
done
[ ! -e "$vendor" ] || fail "all four: $vendor left behind"
# The shell sets PWD itself; everything else comes from the helper.
environment=$(sed '/^PWD=/d' /tmp/grep-environment 2>/dev/null | sort)
[ "$environment" = "LC_ALL=C
PATH=/usr/sbin:/usr/bin:/sbin:/bin" ] || fail "the shell's environment was:
$environment"

# grep here is the stand-in, so the record is read by the shell itself.
descriptors=$(cat /tmp/grep-descriptors 2>/dev/null)
[[ -n $descriptors && $descriptors != *inherited-descriptor* ]] ||
  fail "the shell got the caller's descriptors: $descriptors"

# A folder on the way that others could change: everything stays, the victim of a planted link
# above all, and the helper says which folder it was.
check_untrusted() {
  local case=$1 folder=$2 before
  before=$(listing /Library "$home" /tmp/victim)
  "$helper" "$full_admin_script" 2>/tmp/helper-errors >/tmp/helper-reply
  status=$?
  [ "$status" = "$untrusted_status" ] || fail "$case: status $status"
  [ "$(cat /tmp/helper-reply)" = "glintwave-helper-reply 1
place $folder
end" ] || fail "$case: the reply was: $(cat /tmp/helper-reply)"
  [ "$(cat /tmp/helper-errors)" = "“$folder” can be changed by other users; nothing was removed" ] ||
    fail "$case: message was: $(cat /tmp/helper-errors)"
  [ "$(listing /Library "$home" /tmp/victim)" = "$before" ] || fail "$case: files changed"
}
install_components "$home"
mkdir -p /tmp/victim/Glintwave && echo mine >/tmp/victim/Glintwave/My.preset
chmod 1777 "/Library/Application Support"
rm -rf "$vendor"
ln -s /tmp/victim "$vendor"
chown -h "$nobody:$nobody" "$vendor"
check_untrusted "a link planted in a folder open to all" "/Library/Application Support"
install_components "$home"
chown "$nobody:$nobody" "$(dirname "$vst3")"
check_untrusted "a plug-in folder of an ordinary user" "$(dirname "$vst3")"
install_components "$home"
chmod 775 /Library/Audio
check_untrusted "a folder its group may write" /Library/Audio
rm -rf /tmp/victim

# An administrator moved the plug-in folders to another disk and linked them back: followed.
install_components "$home"
mkdir -p /tmp/disk2/Plug-Ins/Other.vst3
mv "$vst3" /tmp/disk2/Plug-Ins/
rm -rf "$(dirname "$vst3")"
ln -s /tmp/disk2/Plug-Ins "$(dirname "$vst3")"
"$helper" "$full_admin_script" 2>/tmp/helper-errors
status=$?
[ "$status" = 0 ] || fail "an administrator's link: status $status: $(cat /tmp/helper-errors)"
[ ! -e "/tmp/disk2/Plug-Ins/$(basename "$vst3")" ] || fail "an administrator's link: the VST3 stays"
[ -d /tmp/disk2/Plug-Ins/Other.vst3 ] || fail "an administrator's link: another plug-in went too"
rm -rf /tmp/disk2

# The folder that holds the VST3 plug-in shown read-only (a mount inside a component would be
# refused): rm's own words on the error output, the status of the last line (a prune line, which
# never fails), and the reply says what is left.
install_components "$home"
vst3_folder=$(dirname "$vst3")
if mount --bind "$vst3_folder" "$vst3_folder" && mount -o remount,bind,ro "$vst3_folder"; then
  "$helper" "$full_admin_script" 2>/tmp/helper-errors >/tmp/helper-reply
  status=$?
  [ "$status" = 0 ] || fail "read-only folder: status $status"
  read_only_line=
  while IFS= read -r error_line; do
    case $error_line in
      "/bin/rm: cannot remove '$vst3"*"': Read-only file system") read_only_line=$error_line ;;
    esac
  done </tmp/helper-errors
  [ -n "$read_only_line" ] || fail "read-only folder: the error output was: $(cat /tmp/helper-errors)"
  has_line /tmp/helper-reply "present $vst3" || fail "read-only folder: the reply was:
$(cat /tmp/helper-reply)"
  has_line /tmp/helper-reply "absent $component" || fail "read-only folder: the AU is not absent"
  umount "$vst3_folder"
else
  fail "read-only folder: could not bind it read-only"
  umount "$vst3_folder" 2>/dev/null
fi

# Another file system mounted inside a component (someone's presets bound into the factory
# presets): the whole batch is refused, and the mounted folder keeps every file.
install_components "$home"
presets=${component_path[factory-presets]}
mkdir -p "$presets/Shared" /tmp/someones-presets
echo mine >/tmp/someones-presets/My.preset
before=$(listing /Library)
mount --bind /tmp/someones-presets "$presets/Shared"
"$helper" "$full_admin_script" 2>/tmp/helper-errors >/dev/null
status=$?
umount "$presets/Shared"
[ "$status" = "$mount_inside_status" ] || fail "a bind mount inside a component: status $status"
[ "$(cat /tmp/helper-errors)" = "“$presets/Shared” is the mount point of another file system; nothing was removed" ] ||
  fail "a bind mount inside a component: message was: $(cat /tmp/helper-errors)"
[ -f /tmp/someones-presets/My.preset ] || fail "a bind mount inside a component: its files went"
[ "$(listing /Library)" = "$before" ] || fail "a bind mount inside a component: files changed"
rm -rf /tmp/someones-presets

# A user's own FUSE file system mounted on a folder on the way (with allow_other): it claims that
# each of its folders is root's and 0755, and would take the removal wherever it liked. Refused
# before the shell starts, and not one removal reaches it.
if [ -c /dev/fuse ]; then
  install_components "$home"
  plugins=$(dirname "$vst3")
  rm -f /tmp/fuse-record
  exec 8< <(python3 "$(dirname "$0")/../support/user_fuse_mount.py" "$plugins" 1000 \
    /tmp/fuse-record 2>&1)
  read -r -t 10 mounted <&8
  if [ "$mounted" != mounted ]; then
    fail "the FUSE file system could not be mounted: $mounted"
  else
    "$helper" "$full_admin_script" 2>/tmp/helper-errors >/dev/null
    status=$?
    umount "$plugins"
    [ "$status" = "$untrusted_status" ] || fail "a user's FUSE mount on the way: status $status"
    [ "$(cat /tmp/helper-errors)" = "“$plugins” can be changed by other users; nothing was removed" ] ||
      fail "a user's FUSE mount on the way: message was: $(cat /tmp/helper-errors)"
    # grep is the stand-in here, so awk reads the record.
    [ "$(awk '$1 == "init"' /tmp/fuse-record)" ] || fail "the FUSE file system served nothing"
    removals=$(awk '$1 == "rmdir" || $1 == "unlink"' /tmp/fuse-record)
    [ -z "$removals" ] || fail "a user's FUSE mount on the way: removals reached it: $removals"
    [ -e "${component_path[au]}" ] || fail "a user's FUSE mount on the way: the Audio Unit went"
  fi
  exec 8<&-
else
  echo "no /dev/fuse on this machine: the FUSE mount on the way is not tried" >&2
fi

# Near misses of the program's scripts, each refused before anything runs.
refused=(
  "reordered items" "${line[1]}
${line[0]}"
  "a duplicated line" "${line[0]}
${line[0]}"
  "a trailing line feed" "$full_admin_script
"
  "an empty script" ""
  "an extra line" "$full_admin_script
touch /tmp/ran"
  "a prune line without its removal line" "${line[-1]}"
  "a component in the home folder" "/bin/rm -rf '${component_path[settings]}'"
  "line ends of carriage return and line feed" "${line[0]}"$'\r\n'"${line[1]}"
)
check_refused() {
  local case=$1 status before
  shift
  install_components "$home"
  rm -f /tmp/grep-environment /tmp/ran
  before=$(listing /Library "$home")
  "$helper" "$@" 2>/tmp/helper-errors >/dev/null
  status=$?
  [ "$status" = "$refused_status" ] || fail "$case: status $status"
  [[ $(cat /tmp/helper-errors) == "remove-system-components: refused: "*"; nothing was run" ]] ||
    fail "$case: message was: $(cat /tmp/helper-errors)"
  [ "$(listing /Library "$home")" = "$before" ] || fail "$case: files changed"
  [ ! -e /tmp/ran ] && [ ! -e /tmp/grep-environment ] || fail "$case: part of the script ran"
}
for ((i = 0; i < ${#refused[@]}; i += 2)); do
  check_refused "${refused[i]}" "${refused[i + 1]}"
done
check_refused "no script"
check_refused "a second argument" "${line[0]}" "touch /tmp/ran"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "privileged helper: all checks passed"
