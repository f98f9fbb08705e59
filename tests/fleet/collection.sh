# The collection korvaneulmstead.glintwave as an administrator gets it: built into a tarball by
# deploy/ansible/build-collection.sh with the program's own catalog, and installed from that
# tarball by ansible-galaxy into a collections folder of the test's own (never ~/.ansible).
# Source this file.
#
#   install_collection PROGRAM SOURCE_DIR WORK   builds and installs it below WORK; then
#                                                collection_env holds the environment that
#                                                ansible-playbook needs to find it and to enable
#                                                its callback.
install_collection() {
  local program=$1 source_dir=$2 work=$3 tarball
  mkdir -p "$work/collection-build" "$work/collections"
  tarball=$(bash "$source_dir/deploy/ansible/build-collection.sh" "$program" "$work/collection-build")
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work" LANG=C.UTF-8 \
    ansible-galaxy collection install --offline -p "$work/collections" "$tarball" >"$work/collection-install.log" 2>&1 || {
    cat "$work/collection-install.log" >&2
    return 1
  }
  collection_env=(ANSIBLE_COLLECTIONS_PATH="$work/collections" ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=0
    ANSIBLE_CALLBACKS_ENABLED=korvaneulmstead.glintwave.fleet_summary)
}
