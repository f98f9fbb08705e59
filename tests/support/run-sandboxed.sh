#!/usr/bin/env bash
# Runs a command inside a throwaway root: the host's top-level folders are bound one by one
# (read-only), while /Library, /home, /root and /tmp are fresh empty folders that vanish with the
# sandbox. HOME is /home/tester. The source and build folders given stay reachable, for every user
# inside, wherever they lie.
# Usage: run-sandboxed.sh [--bind-over HOST_FILE SANDBOX_PATH | --device DEVICE | --journal FOLDER]...
#          SOURCE_DIR BINARY_DIR COMMAND [ARG...]
# --bind-over puts a host file in place of one of the system's (say, a stand-in for a program);
# --device makes one of the host's devices usable inside (say, /dev/fuse), beside the few that
# every sandbox has; --journal gives the sandbox a fresh /run whose /run/systemd/journal is FOLDER,
# where the test binds a journal socket of its own.
set -euo pipefail
overlays=()
while true; do
  case ${1-} in
    --bind-over)
      overlays+=(--ro-bind "$2" "$3")
      shift 3
      ;;
    --device)
      overlays+=(--dev-bind "$2" "$2")
      shift 2
      ;;
    --journal)
      overlays+=(--tmpfs /run --dir /run/systemd --bind "$2" /run/systemd/journal)
      shift 2
      ;;
    *) break ;;
  esac
done
source_dir=$1 binary_dir=$2
shift 2

args=(--die-with-parent --unshare-pid --unshare-net --proc /proc --dev /dev)
for entry in /*; do
  name=${entry#/}
  case $name in
    proc | dev | tmp | home | root | Library | lost+found) continue ;;
  esac
  if [ -L "$entry" ]; then
    args+=(--symlink "$(readlink "$entry")" "$entry")
  elif [ -d "$entry" ]; then
    args+=(--ro-bind "$entry" "$entry")
  fi
done
args+=(--tmpfs /tmp --tmpfs /home --tmpfs /root --tmpfs /Library --dir /home/tester)

# reachable_bind FOLDER: binds FOLDER at its own path. Below the fresh /tmp, /home and /root,
# bubblewrap would make the missing parents for root alone (mode 0700), so an ordinary user inside
# could not reach a checkout at, say, /home/someone/src/project; each parent is made open to all
# first. Elsewhere the parents are the host's own, bound as they are.
reachable_bind() {
  local parent=
  local -a parts
  IFS=/ read -r -a parts <<<"${1#/}"
  case ${parts[0]} in
    tmp | home | root)
      for part in "${parts[@]:0:${#parts[@]}-1}"; do
        parent+=/$part
        args+=(--perms 0755 --dir "$parent")
      done
      ;;
  esac
  args+=(--bind "$1" "$1")
}
reachable_bind "$source_dir"
reachable_bind "$binary_dir"
args+=("${overlays[@]}")
args+=(--setenv HOME /home/tester --setenv GLINTWAVE_SANDBOX 1 --chdir "$binary_dir")
exec bwrap "${args[@]}" "$@"
