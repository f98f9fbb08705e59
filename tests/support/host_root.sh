# Shell helpers for tests that build a private root of this machine as root, inside a mount
# namespace of their own; meant to be sourced.

# bind_read_only SOURCE TARGET: SOURCE, with everything mounted below it, read-only at TARGET.
bind_read_only() {
  mkdir -p "$2"
  mount --rbind "$1" "$2"
  mount -o remount,bind,ro "$2"
}

# make_private_folders ROOT: the folders a private root makes its own, fresh: /home, /run,
# /Library, /root (0700), /tmp (1777), its own /proc, and a /dev of the machine's harmless nodes.
make_private_folders() {
  local root=$1 node
  mkdir -m 755 "$root/home" "$root/run" "$root/Library" "$root/dev" "$root/proc"
  mkdir -m 700 "$root/root"
  mkdir -m 1777 "$root/tmp"
  mount -t proc proc "$root/proc"
  for node in null zero full random urandom tty; do
    : >"$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  ln -s /proc/self/fd "$root/dev/fd"
}

# bind_host_folders ROOT: the machine's top-level folders in ROOT, read-only, and its top-level
# links as they are; the folders a private root makes its own (/proc, /dev, /tmp, /home, /root,
# /run, /Library) are left for the caller.
bind_host_folders() {
  local root=$1 entry name
  for entry in /*; do
    name=${entry#/}
    case $name in
      proc | dev | tmp | home | root | run | Library | lost+found) continue ;;
    esac
    if [ -L "$entry" ]; then
      ln -s "$(readlink "$entry")" "$root/$name"
    elif [ -d "$entry" ]; then
      bind_read_only "$entry" "$root/$name"
    fi
  done
}
