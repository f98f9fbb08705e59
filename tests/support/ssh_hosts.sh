# Private hosts reached over real ssh, for the fleet's tests and benchmark; meant to be sourced by
# a script that runs as root. Each host is a root folder of its own inside a mount namespace of
# its own: the machine's top-level folders bound read-only, except /usr, /etc and /var, which are
# the machine's under a writable overlay (so that a package can be installed and accounts made),
# and a /Library, /home, /root, /tmp and /run of its own. Its sshd listens on 127.0.0.1 only, on a
# port of its own, and lets in one unprivileged account, "admin", by key; admin becomes root
# through sudo with a password. Everything of a host vanishes with its namespace when its sshd
# ends.
#
#   ssh_hosts_init WORK_FOLDER PROGRAM    the controller's key and known hosts, in WORK_FOLDER
#   ssh_host_start NAME...                the hosts; ports and sshd's pids in SSH_HOST_PORT/PID
#   on_ssh_host NAME COMMAND...           COMMAND as root inside the host's root folder
#   ssh_host_inventory_line NAME [ALIAS]  the inventory line that reaches it (as ALIAS)
#   ssh_hosts_stop                        ends every host started
#
# ssh_inventory_vars prints the [group:vars] lines every host shares: the key, the known hosts,
# the password sudo asks for.

ssh_support_dir=$(dirname "${BASH_SOURCE[0]}")
source "$ssh_support_dir/host_root.sh"

declare -A SSH_HOST_PORT SSH_HOST_PID SSH_HOST_ROOT
SSH_ADMIN=admin
SSH_ADMIN_PASSWORD="sudo-pass-$RANDOM$RANDOM"

ssh_hosts_init() {
  ssh_work=$1 ssh_program=$2
  mkdir -p "$ssh_work/controller"
  ssh-keygen -q -t ed25519 -N '' -C glintwave-controller -f "$ssh_work/controller/id_ed25519"
  ssh-keygen -q -t ed25519 -N '' -C glintwave-host -f "$ssh_work/host_key"
  : >"$ssh_work/controller/known_hosts"
}

# A port of 127.0.0.1 that no one listens on as this is asked.
ssh_free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# ssh_host_start NAME...: starts the hosts side by side, then waits until each one listens.
ssh_host_start() {
  local name port tries
  for name in "$@"; do
    port=$(ssh_free_port)
    SSH_HOST_ROOT[$name]=$ssh_work/hosts/$name
    mkdir -p "${SSH_HOST_ROOT[$name]}"
    unshare --mount --propagation private -- bash "$ssh_support_dir/ssh_host_serve.sh" \
      "${SSH_HOST_ROOT[$name]}" "$port" "$ssh_work/host_key" "$ssh_work/controller/id_ed25519.pub" \
      "$SSH_ADMIN" "$SSH_ADMIN_PASSWORD" "$ssh_program" >"$ssh_work/$name.sshd.log" 2>&1 &
    SSH_HOST_PID[$name]=$!
    SSH_HOST_PORT[$name]=$port
    echo "[127.0.0.1]:$port $(cut -d' ' -f1-2 "$ssh_work/host_key.pub")" \
      >>"$ssh_work/controller/known_hosts"
  done
  for name in "$@"; do
    port=${SSH_HOST_PORT[$name]}
    for ((tries = 0; tries < 600; tries++)); do
      grep -q "Server listening on 127.0.0.1 port $port" "$ssh_work/$name.sshd.log" && continue 2
      kill -0 "${SSH_HOST_PID[$name]}" 2>/dev/null || break
      sleep 0.1
    done
    echo "host $name did not start:" >&2
    cat "$ssh_work/$name.sshd.log" >&2
    return 1
  done
}

# The host's sshd has exec'ed into chroot, so its pid is the namespace's first process.
on_ssh_host() {
  local name=$1
  shift
  nsenter --target "${SSH_HOST_PID[$name]}" --mount -- \
    chroot "${SSH_HOST_ROOT[$name]}/root" /usr/bin/env -i HOME=/root \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"
}

ssh_host_inventory_line() {
  local name=$1 alias=${2:-$1}
  printf '%s ansible_host=127.0.0.1 ansible_port=%s\n' "$alias" "${SSH_HOST_PORT[$name]}"
}

ssh_inventory_vars() {
  cat <<VARS
ansible_user=$SSH_ADMIN
ansible_become_password=$SSH_ADMIN_PASSWORD
ansible_ssh_private_key_file=$ssh_work/controller/id_ed25519
ansible_ssh_common_args='-F none -o UserKnownHostsFile=$ssh_work/controller/known_hosts -o StrictHostKeyChecking=yes -o IdentitiesOnly=yes'
ansible_python_interpreter=/usr/bin/python3
VARS
}

# Ends every process of each host's namespace: its sshd, and the sessions that the controller's
# ssh keeps open for a while after a play.
ssh_hosts_stop() {
  local name namespace process
  for name in "${!SSH_HOST_PID[@]}"; do
    namespace=$(readlink "/proc/${SSH_HOST_PID[$name]}/ns/mnt" 2>/dev/null) || continue
    kill "${SSH_HOST_PID[$name]}" 2>/dev/null || true
    for process in /proc/[0-9]*; do
      [ "$(readlink "$process/ns/mnt" 2>/dev/null)" = "$namespace" ] && kill "${process#/proc/}" 2>/dev/null
    done
  done
  for name in "${!SSH_HOST_PID[@]}"; do
    wait "${SSH_HOST_PID[$name]}" 2>/dev/null || true
  done
  SSH_HOST_PID=()
}
