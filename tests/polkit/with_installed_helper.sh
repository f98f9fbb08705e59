#!/usr/bin/env bash
# Installs the privileged helper and its polkit policy into a prefix of the build tree, with the
# driver in that prefix's bin/ as an installed program would be, and then runs the real-polkit
# cases in a private system whose polkit knows that policy. The driver built in place has no
# helper beside it and asks pkexec for the shell itself, so both launch paths are covered.
# With PROGRAM, the program's command line goes through the real pkexec too.
# Usage: with_installed_helper.sh BINARY_DIR DRIVER [PROGRAM]
set -euo pipefail
binary_dir=$1 driver=$2 program=${3-}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$binary_dir/polkit-installed
transcripts=$binary_dir/polkit-transcripts

rm -rf "$prefix"
cmake --install "$binary_dir" --prefix "$prefix" --component privileged_helper >/dev/null
install -D -m 755 "$driver" "$prefix/bin/uninstall_driver"
exec bash "$here/private-system.sh" \
  --policy "$prefix/share/polkit-1/actions/com.korvaneulmstead.GlintwaveUninstaller.policy" \
  --bind "$binary_dir" --output "$transcripts" \
  bash "$here/real_pkexec_test.sh" "$driver" "$prefix/bin/uninstall_driver" "$transcripts" \
    ${program:+"$program"}
