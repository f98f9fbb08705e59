# Shell helpers for tests that build a private root of this machine as root, inside a mount
# namespace of their own; meant to be sourced.

# bind_read_only SOURCE TARGET: SOURCE, with everything mounted below it, read-only at TARGET.
bind_read_only() {
  mkdir -p "$2"
  mount --rbind "$1" "$2"
  mount -o remount,bind,ro "$2"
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
