# The components of the product where the catalog looks for them, as the program lists them, and a
# way to install them as the product's installer leaves them. Source this file; only ever use it
# inside the sandbox of tests/support/run-sandboxed.sh, whose /Library and home folder are
# throwaway.

# require_sandbox: ends the script unless it runs inside that sandbox. The sandbox has no
# session of its own, so it also makes the private runtime folder that Qt asks for.
require_sandbox() {
  if [ "${GLINTWAVE_SANDBOX:-}" != 1 ]; then
    echo "run this through tests/support/run-sandboxed.sh: it fills and empties /Library" >&2
    exit 1
  fi
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
}

# read_components PROGRAM: the catalog as PROGRAM lists it (`--list --json`) for this $HOME, in
# catalog order: component_names, component_path and component_title by name, and the paths of
# the system-wide components and of the user's own in system_components and user_components.
read_components() {
  local listing name system title path
  listing=$("$1" --list --json | jq -r '.components[] |
    [.name, (.system | tostring), .title, (.paths[0] // "")] | @tsv') && [ -n "$listing" ] || {
    echo "$1 lists no components" >&2
    exit 1
  }
  component_names=() system_components=() user_components=()
  declare -gA component_path=() component_title=()
  while IFS=$'\t' read -r name system title path; do
    component_names+=("$name")
    component_path[$name]=$path component_title[$name]=$title
    if [ "$system" = true ]; then
      system_components+=("$path")
    else
      user_components+=("$path")
    fi
  done <<<"$listing"
}

# install_component PATH: a few files, a nested folder and a ".DS_Store".
install_component() {
  mkdir -p "$1/Contents/Resources"
  echo '<plist/>' >"$1/Contents/Info.plist"
  head -c 1024 /dev/zero >"$1/Contents/Resources/data.bin"
  echo finder >"$1/.DS_Store"
}

# install_all_components: every component that read_components found.
install_all_components() {
  local path
  for path in "${system_components[@]}" "${user_components[@]}"; do
    install_component "$path"
  done
}
