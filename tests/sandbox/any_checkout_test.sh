#!/usr/bin/env bash
# The sandbox serves a checkout wherever a user puts it: a copy of the test tree several folders
# deep below /tmp, with spaces in the folder names, runs the whole removal as an ordinary user
# from there, as RunWithoutAHomeFolder does from the real checkout. The ordinary user has to pass
# through every parent folder that the sandbox makes for the checkout to start the program.
# Usage: any_checkout_test.sh SOURCE_DIR DRIVER
set -euo pipefail
source_dir=$1 driver=$2
# /tmp itself, not TMPDIR: the sandbox puts a fresh /tmp in place of the host's, so this is where
# the parents have to be made.
outer=$(mktemp -d /tmp/glintwave-checkout.XXXXXX)
trap 'rm -rf "$outer"' EXIT
checkout="$outer/home of someone/work/projects/glintwave uninstaller"
mkdir -p "$checkout/build"
cp -r "$source_dir/tests" "$checkout/tests"
cp "$driver" "$checkout/build/uninstall_driver"

"$checkout/tests/support/run-sandboxed.sh" "$checkout" "$checkout/build" \
  bash "$checkout/tests/engine/no_home_run_test.sh" "$checkout/build/uninstall_driver"
