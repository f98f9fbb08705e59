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

# program_for_hosts PROGRAM: sets host_program to what the hosts run. The role gives the program
# --account-timeout with the account options; a program that does not take it yet gets it through
# a wrapper beside it (in the program's folder, which the hosts see) that leaves the option out,
# with a note on standard error. remove_program_wrapper removes the wrapper again.
program_for_hosts() {
  local program=$1
  host_program=$program program_wrapper=''
  "$program" --help 2>&1 | grep -q -- --account-timeout && return 0
  echo "NOTE: $program takes no --account-timeout yet: the hosts run it through a wrapper that leaves the option out" >&2
  program_wrapper=$(dirname "$program")/.fleet-without-account-timeout-$$
  cat >"$program_wrapper" <<WRAPPER
#!/bin/sh
for argument; do
  shift
  if [ "\$skip" = yes ]; then skip=''; continue; fi
  if [ "\$argument" = --account-timeout ]; then skip=yes; continue; fi
  set -- "\$@" "\$argument"
done
exec $program "\$@"
WRAPPER
  chmod 755 "$program_wrapper"
  host_program=$program_wrapper
}
remove_program_wrapper() {
  [ -z "${program_wrapper-}" ] || rm -f "$program_wrapper"
}
