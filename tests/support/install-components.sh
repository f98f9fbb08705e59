# Shell helpers for the tests that run inside run-sandboxed.sh. Source this file with the path of
# the test driver, which prints the catalog and the privileged script as the engine composes them:
#   source install-components.sh DRIVER
# so that no test writes the components, their titles or the script out again.

catalog_driver=${1:?source install-components.sh with the path of uninstall_driver}

# read_catalog HOME: the catalog for the home folder HOME, in catalog order: component_names, and
# for each name component_kind (system or user), component_title and component_path (empty for a
# component without a place); component_paths holds every path of every component.
read_catalog() {
  local catalog name kind title path
  catalog=$("$catalog_driver" --catalog "$1") || {
    echo "$catalog_driver printed no catalog" >&2
    exit 2
  }
  component_names=() component_paths=()
  declare -gA component_kind=() component_title=() component_path=()
  while IFS=$'\t' read -r name kind title path; do
    if [ -z "${component_kind[$name]+set}" ]; then
      component_names+=("$name")
      component_kind[$name]=$kind component_title[$name]=$title component_path[$name]=$path
    fi
    [ -z "$path" ] || component_paths+=("$path")
  done <<<"$catalog"
  [ ${#component_names[@]} -gt 0 ] || {
    echo "the driver printed an empty catalog" >&2
    exit 2
  }
}
read_catalog "${HOME:-/}"

# The script the engine composes for every system-wide component.
full_admin_script=$("$catalog_driver" --admin-script)

# Empties /Library and the home folder $1, then installs every component for that home (and reads
# the catalog for it): each a folder holding a file and a ".DS_Store", the way the product's
# installer leaves them. The rest of /home stays: the checkout under test may lie there.
install_components() {
  local home=$1 path
  read_catalog "$home"
  rm -rf /Library/* "$home" 2>/dev/null || true
  mkdir -p "$home"
  for path in "${component_paths[@]}"; do
    mkdir -p "$path/Contents"
    echo data >"$path/Contents/file"
    echo finder >"$path/.DS_Store"
  done
}

# Every entry below the folders given, with its kind, size and modification time.
listing() {
  find "$@" -printf '%p %y %s %T@\n' | sort
}

# Every row as the driver prints it ("title<TAB>status<TAB>message"), in catalog order: the
# system-wide components with the outcome $1, the user's own with the outcome $2.
outcome_lines() {
  local name
  for name in "${component_names[@]}"; do
    if [ "${component_kind[$name]}" = system ]; then
      printf '%s\t%s\n' "${component_title[$name]}" "$1"
    else
      printf '%s\t%s\n' "${component_title[$name]}" "$2"
    fi
  done
}
