#!/usr/bin/env bash
# Builds the collection korvaneulmstead.glintwave into OUTPUT_DIR as a tarball that
# ansible-galaxy installs. The catalog of components that the fleet's summary checks each host's
# report against is taken from PROGRAM's own listing (--list --json) and built into the
# collection, so that it is the program's and not a second copy.
# Usage: build-collection.sh PROGRAM OUTPUT_DIR   (prints the tarball's path)
set -euo pipefail
program=$1 output=$2
source_dir=$(dirname "$(realpath "$0")")/collection
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -a "$source_dir/." "$stage/"
home=$(mktemp -d -p "$stage")
# The listing of a home with nothing in it: the catalog's names, whatever the machine holds.
env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$program" --list --json |
  /usr/bin/python3 -c 'import json, sys
components = [{"name": c["name"], "system": c["system"]} for c in json.load(sys.stdin)["components"]]
if not components:
    sys.exit("the program lists no components")
json.dump({"components": components}, sys.stdout, indent=1)' >"$stage/plugins/plugin_utils/catalog.json"
rm -rf "$home"
mkdir -p "$output"
ansible-galaxy collection build --force --output-path "$output" "$stage" >/dev/null
ls "$output"/korvaneulmstead-glintwave-*.tar.gz
