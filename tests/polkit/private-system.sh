#!/usr/bin/env bash
# Runs a command as root inside a private system where the real pkexec and the real polkitd can
# be driven: its own mount and PID namespaces; a root made of the host's top-level folders,
# read-only, with empty /Library, /home, /root, /tmp and /run and a /dev of its own; a throwaway
# user database, bound over the host's, holding an administrator (group sudo, the group polkit's
# admin rule names on Debian) with a known password and an ordinary user; a system bus at the
# standard address; polkitd; and a recorder on /dev/log, where pkexec logs each command it runs.
# Everything lives in the namespaces and vanishes with them: the host's /etc, /usr and /Library
# are never written.
#
# Usage: private-system.sh [--policy FILE]... [--bind DIR]... [--output DIR] COMMAND [ARG...]
#   --policy FILE  an extra polkit action file for /usr/share/polkit-1/actions
#   --bind DIR     a host folder to keep reachable, read-only (the source tree always is)
#   --output DIR   a host folder the command may write to (bound read-write at the same path)
# The command sees GLINTWAVE_ADMIN, GLINTWAVE_ADMIN_PASSWORD, GLINTWAVE_USER and
# GLINTWAVE_SYSLOG (the file the recorder appends each message to, one per line).
# Exits 77 when not run as root: bubblewrap and user namespaces set no_new_privs or map no real
# root, and either disables pkexec's setuid bit, so only root can build this system.
set -euo pipefail

readonly admin=gwadmin admin_uid=61001 user=gwuser user_uid=61002
readonly admin_password='correct horse 7'
readonly bus_socket=/run/dbus/system_bus_socket
readonly syslog_file=/run/glintwave-syslog
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
source "$here/../support/host_root.sh"
readonly here self

die() {
  echo "private-system: $*" >&2
  exit 1
}

# Waits up to ten seconds for a command to succeed.
wait_for() {
  local what=$1 tries
  shift
  for ((tries = 0; tries < 100; tries++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  die "timed out waiting for $what"
}

# --- Stage 1, on the host: enter fresh mount and PID namespaces. -------------------------------

outside() {
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: the real pkexec and polkitd need root to set up a private system" >&2
    exit 77
  fi
  # --kill-child: when unshare is killed, the namespace's first process dies with it, and with
  # that every process in the namespace and every mount.
  unshare --mount --pid --fork --propagation private --kill-child -- \
    bash "$self" --stage=namespace "$PWD" "$@" &
  namespace_pid=$!
  # unshare ignores SIGTERM and SIGINT while it waits, so a signal here is passed on as SIGKILL.
  trap 'kill -KILL "$namespace_pid" 2>/dev/null' TERM INT HUP
  local status=0
  wait "$namespace_pid" || status=$?
  exit "$status"
}

# --- Stage 2, PID 1 of the new namespaces: build the private root and enter it. ----------------

user_database() {
  local etc=$1 hash
  hash=$(openssl passwd -6 -salt glintwavetest "$admin_password")
  cp /etc/passwd /etc/group /etc/shadow "$etc/"
  if [ -e /etc/gshadow ]; then
    cp /etc/gshadow "$etc/"
  else
    : >"$etc/gshadow"
  fi
  local taken
  for taken in "$admin" "$user" "$admin_uid" "$user_uid"; do
    getent passwd "$taken" >/dev/null && die "the host already has a user $taken"
  done
  echo "$admin:x:$admin_uid:$admin_uid:Glintwave Test Admin:/home/$admin:/bin/sh" >>"$etc/passwd"
  echo "$user:x:$user_uid:$user_uid:Glintwave Test User:/home/$user:/bin/sh" >>"$etc/passwd"
  echo "$admin:$hash:19000:0:99999:7:::" >>"$etc/shadow"
  echo "$user:!:19000:0:99999:7:::" >>"$etc/shadow"
  echo "$admin:x:$admin_uid:" >>"$etc/group"
  echo "$user:x:$user_uid:" >>"$etc/group"
  echo "$admin:!::" >>"$etc/gshadow"
  echo "$user:!::" >>"$etc/gshadow"
  # The administrator is the one member of sudo, so every prompt offers exactly this identity.
  sed -i "s/^sudo:\([^:]*\):\([^:]*\):.*/sudo:\1:\2:$admin/" "$etc/group"
  sed -i "s/^sudo:\([^:]*\):\([^:]*\):.*/sudo:\1:\2:$admin/" "$etc/gshadow"
  chmod 644 "$etc/passwd" "$etc/group"
  chmod 640 "$etc/shadow" "$etc/gshadow"
  chgrp shadow "$etc/shadow" "$etc/gshadow"
}

# A /dev with only the usual nodes and a pty instance of its own; /dev/log is left free for the
# recorder.
private_dev() {
  local dev=$1 node
  mount -t tmpfs -o mode=755,nosuid tmpfs "$dev"
  for node in null zero full random urandom tty; do
    : >"$dev/$node"
    mount --bind "/dev/$node" "$dev/$node"
  done
  mkdir "$dev/pts" "$dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$dev/pts"
  ln -s pts/ptmx "$dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$dev/shm"
  ln -s /proc/self/fd "$dev/fd"
}

namespace() {
  local start_dir=$1
  shift
  local policies=() binds=("$(cd "$here/../.." && pwd)") output="" dir
  while [ $# -gt 0 ]; do
    case $1 in
      --policy) policies+=("$(realpath "$2")"); shift 2 ;;
      --bind) binds+=("$(realpath "$2")"); shift 2 ;;
      --output) mkdir -p "$2"; output=$(realpath "$2"); shift 2 ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || die "no command given"

  # The scratch space, and the new root within it, live on a tmpfs of this namespace alone,
  # mounted over /run, where no source or build tree lives.
  local scratch=/run
  mount -t tmpfs -o mode=755 tmpfs "$scratch"
  local root=$scratch/root name
  mkdir -p "$root" "$scratch/etc" "$scratch/actions"
  bind_host_folders "$root"
  for name in home root run Library; do
    mkdir "$root/$name"
    mount -t tmpfs -o mode=755 tmpfs "$root/$name"
  done
  mkdir "$root/tmp" "$root/proc" "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount -t proc proc "$root/proc"
  private_dev "$root/dev"

  user_database "$scratch/etc"
  for name in passwd group shadow gshadow; do
    mount --bind "$scratch/etc/$name" "$root/etc/$name"
  done

  cp -a /usr/share/polkit-1/actions/. "$scratch/actions/"
  [ ${#policies[@]} -eq 0 ] || cp "${policies[@]}" "$scratch/actions/"
  mount --bind "$scratch/actions" "$root/usr/share/polkit-1/actions"
  mount -o remount,bind,ro "$root/usr/share/polkit-1/actions"

  # Trees under a folder that was replaced above (a checkout in /home or /tmp, say) are brought
  # back by name.
  for dir in "${binds[@]}"; do
    mkdir -p "$root$dir"
    bind_read_only "$dir" "$root$dir"
  done
  if [ -n "$output" ]; then
    mkdir -p "$root$output"
    mount --bind "$output" "$root$output"
  fi

  exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    GLINTWAVE_HELPER_REFUSED_STATUS="${GLINTWAVE_HELPER_REFUSED_STATUS-}" \
    bash "$self" --stage=inside "$start_dir" "$@"
}

# --- Stage 3, inside the private root: start the services, run the command. --------------------

daemons=()
stop_daemons() {
  local pid
  for pid in "${daemons[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${daemons[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}

polkit_is_on_the_bus() {
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 | grep -q 'boolean true'
}

inside() {
  # Where the command was started, when the private root has it too.
  cd "$1" 2>/dev/null || cd /
  shift
  trap stop_daemons EXIT
  mkdir -p /run/dbus "/home/$admin" "/home/$user"
  chown "$admin:$admin" "/home/$admin"
  chown "$user:$user" "/home/$user"

  : >"$syslog_file"
  python3 "$here/syslog_recorder.py" /dev/log "$syslog_file" &
  daemons+=($!)
  wait_for "the syslog recorder" test -S /dev/log

  dbus-daemon --system --nofork --nopidfile >/run/dbus.log 2>&1 &
  daemons+=($!)
  wait_for "the system bus" test -S "$bus_socket"

  /usr/lib/polkit-1/polkitd --no-debug >/run/polkitd.log 2>&1 &
  daemons+=($!)
  wait_for "polkitd on the system bus" polkit_is_on_the_bus

  local status=0
  env GLINTWAVE_ADMIN="$admin" GLINTWAVE_ADMIN_PASSWORD="$admin_password" \
    GLINTWAVE_USER="$user" GLINTWAVE_SYSLOG="$syslog_file" "$@" || status=$?
  if [ "$status" -ne 0 ] && [ -s /run/polkitd.log ]; then
    echo "--- polkitd's log" >&2
    cat /run/polkitd.log >&2
  fi
  return "$status"
}

case ${1-} in
  --stage=namespace) shift; namespace "$@" ;;
  --stage=inside) shift; inside "$@" ;;
  *) outside "$@" ;;
esac
