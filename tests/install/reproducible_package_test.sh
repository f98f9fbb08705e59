#!/usr/bin/env bash
# Two packages of the same commit are the same file, inside the throwaway root of run-sandboxed.sh:
#   1. CPack packs the build twice, a few seconds apart, with the packed files touched in between
#      and the second time under a stricter umask: the two packages are byte for byte the same;
#   2. inside the package, the ar members stand in dpkg's order with owner 0/0, mode 0644 and the
#      last commit's time; every member of control.tar and data.tar carries that time and belongs
#      to root (0/0, root:root); data.tar's members are sorted by name and its folders are open
#      to all;
#   3. the time comes from the environment's SOURCE_DATE_EPOCH when it is set, and a source tree
#      that is no git checkout, even one lying inside another checkout, takes its changelog's
#      date.
# Usage: reproducible_package_test.sh BINARY_DIR SOURCE_DIR
set -euo pipefail
binary_dir=$1 source_dir=$2
source "$source_dir/scripts/lib/components.sh"
source "$source_dir/scripts/lib/checks.sh"
require_sandbox

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pack FOLDER: a package of the build, made in FOLDER as `cpack -G DEB` makes it; prints its path.
pack() {
  env -u SOURCE_DATE_EPOCH cpack -G DEB -B "$work/$1" --config "$binary_dir/CPackConfig.cmake" \
    >/dev/null
  echo "$work/$1"/*.deb
}

echo "1. two packages of the same commit"
first=$(pack first)
sleep 2
# As a rebuild that makes the same bytes again does: every packed file of the build is newer.
find "$binary_dir/src" "$binary_dir/packaging" -type f \
  \( -perm -u+x -o -name '*.png' -o -name '*.gz' \) -newer "$binary_dir/CMakeCache.txt" \
  -exec touch {} +
second=$(umask 027 && pack second)
check "the two packages are the same file ($(cmp "$first" "$second" 2>&1 || true))" \
  cmp -s "$first" "$second"

echo "2. the members of the package"
commit_time=$(git -C "$source_dir" log -1 --format=%ct)
python3 - "$first" "$commit_time" <<'PYTHON' || fail "the package's members are not as they should be"
import io, sys, tarfile

deb, epoch = sys.argv[1], int(sys.argv[2])
faults = []
data = open(deb, "rb").read()
assert data[:8] == b"!<arch>\n", "not an ar archive"
members, at = {}, 8
while at < len(data):
    header = data[at:at + 60]
    name = header[:16].decode().strip().rstrip("/")
    mtime, uid, gid = (int(header[a:b]) for a, b in ((16, 28), (28, 34), (34, 40)))
    mode, size = int(header[40:48], 8), int(header[48:58])
    if (mtime, uid, gid, mode) != (epoch, 0, 0, 0o100644):
        faults.append(f"ar member {name}: time {mtime}, owner {uid}/{gid}, mode {mode:o}")
    members[name] = data[at + 60:at + 60 + size]
    at += 60 + size + size % 2
names = list(members)
if names != ["debian-binary", "control.tar.gz", "data.tar.gz"]:
    faults.append(f"ar members in the order {names}")
for archive in ("control.tar.gz", "data.tar.gz"):
    with tarfile.open(fileobj=io.BytesIO(members[archive])) as tar:
        entries = tar.getmembers()
    for entry in entries:
        owner = (entry.uid, entry.gid, entry.uname, entry.gname)
        if entry.mtime != epoch or owner != (0, 0, "root", "root"):
            faults.append(f"{archive} {entry.name}: time {entry.mtime}, owner {owner}")
        if entry.isdir() and entry.mode != 0o755:
            faults.append(f"{archive} {entry.name}: a folder of mode {entry.mode:o}")
    listed = [entry.name for entry in entries]
    if archive == "data.tar.gz" and listed != sorted(listed):
        faults.append(f"{archive} is not sorted: {listed}")
print("\n".join(faults), file=sys.stderr)
sys.exit(1 if faults else 0)
PYTHON

echo "3. where the time comes from"
# A tarball of the source: no checkout of its own, unpacked inside someone else's checkout.
outer=$work/outer
git init -q "$outer"
GIT_COMMITTER_DATE=@1000000000 git -C "$outer" -c user.name=t -c user.email=t@example.org \
  commit -q --allow-empty -m outer
tarball=$outer/glintwave-uninstaller-1.0.0
mkdir -p "$tarball/packaging"
cp "$source_dir/packaging/changelog" "$tarball/packaging/"
changelog_time=$(date -d "$(sed -n 's/^ -- .*>  //p' "$tarball/packaging/changelog" | head -1)" +%s)
while IFS='|' read -r what environment folder expected; do
  # shellcheck disable=SC2086 # the environment is one word or none
  got=$(env -u SOURCE_DATE_EPOCH $environment cmake -D GLINTWAVE_SOURCE_DIR="$folder" \
    -P "$source_dir/packaging/source_date_epoch.cmake")
  check "$what: the time is $expected (got $got)" test "$got" = "$expected"
done <<CASES
the checkout||$source_dir|$commit_time
a tarball inside another checkout||$tarball|$changelog_time
the environment's time before the commit's|SOURCE_DATE_EPOCH=1234567890|$source_dir|1234567890
CASES

echo "the package is the same whenever it is made"
