/*
 * Checks how lines of the kernel's mount table become MountEntry values and how these are then
 * used. parseMountInfo is fed fixed text, so its results can be compared field by field: mount
 * point, device, type and the user id, if one is given. The parsed entries then serve to tell
 * which mounts belong to an ordinary user and which mount holds a path. The last test reads the
 * real table of the running process.
 */
#include "platform/linux/mount_table.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace glintwave {
namespace {

TEST(MountTableTest, ReadsEachLineOfTheKernelsTable) {
  struct Case {
    const char* name;
    std::string line;
    // Nothing when the line must be left out.
    std::optional<MountEntry> expected;
  };
  // The mount point is the fifth field, not the fourth: "0:44 /a /tmp/b" gives "/tmp/b". Any
  // number of optional fields may precede the lone "-", so the type can be found only by looking
  // for that separator. Escapes are three octal digits: \040 is 32, a space, and \134 is 92, a
  // backslash, whereas \9b and \04 stay as they are. A user_id of 0 differs from having none, and
  // an unreadable one becomes ULONG_MAX, so it is not taken for root's.
  const Case cases[] = {
      {"an ordinary mount",
       "29 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro",
       MountEntry{"/", ::makedev(8, 1), "ext4", std::nullopt}},
      {"no optional fields",
       "46 104 0:44 /a /tmp/b rw,nosuid,nodev,relatime - tmpfs tmpfs rw,mode=755",
       MountEntry{"/tmp/b", ::makedev(0, 44), "tmpfs", std::nullopt}},
      {"several optional fields",
       "61 29 0:50 / /mnt rw shared:7 master:3 propagate_from:2 - tmpfs none rw",
       MountEntry{"/mnt", ::makedev(0, 50), "tmpfs", std::nullopt}},
      {"a space, a tab, a line feed and a backslash in the mount point",
       R"(70 29 0:51 / /Library/Application\040Support/a\011b\012c\134d rw - tmpfs x rw)",
       MountEntry{"/Library/Application Support/a\tb\nc\\d", ::makedev(0, 51), "tmpfs",
                  std::nullopt}},
      {"a byte of Latin-1 as the kernel leaves it", "71 29 0:52 / /home/j\xf6rg rw - tmpfs x rw",
       MountEntry{"/home/j\xf6rg", ::makedev(0, 52), "tmpfs", std::nullopt}},
      {"a backslash that starts no escape", R"(72 29 0:53 / /a\9b\04 rw - tmpfs x rw)",
       MountEntry{R"(/a\9b\04)", ::makedev(0, 53), "tmpfs", std::nullopt}},
      {"a user's FUSE mount",
       "80 29 0:60 / /Library/Audio rw,nosuid,nodev,relatime - fuse.sshfs host:/ "
       "rw,user_id=1000,group_id=1000,allow_other",
       MountEntry{"/Library/Audio", ::makedev(0, 60), "fuse.sshfs", 1000}},
      {"root's FUSE mount",
       "81 29 0:61 / /srv/data rw - fuse.glusterfs vol rw,user_id=0,group_id=0",
       MountEntry{"/srv/data", ::makedev(0, 61), "fuse.glusterfs", 0}},
      {"a user_id that is no number counts as no one's",
       "82 29 0:62 / /x rw - fuse.odd odd rw,user_id=abc",
       MountEntry{"/x", ::makedev(0, 62), "fuse.odd", ULONG_MAX}},
      {"a large device number", "90 29 259:1048575 / /big rw - xfs /dev/nvme0n1p1 rw",
       MountEntry{"/big", ::makedev(259, 1048575), "xfs", std::nullopt}},
      {"no separator", "29 1 8:1 / / rw,relatime shared:1 ext4 /dev/sda1 rw", std::nullopt},
      {"nothing after the separator", "29 1 8:1 / / rw - ext4", std::nullopt},
      {"a relative mount point", "29 1 8:1 / mnt rw - ext4 /dev/sda1 rw", std::nullopt},
      {"a device without minor", "29 1 8 / /mnt rw - ext4 /dev/sda1 rw", std::nullopt},
      {"an empty line", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto mounts = parseMountInfo(c.line + "\n");
    if (!c.expected) {
      EXPECT_TRUE(mounts.empty()) << c.name;
      continue;
    }
    // Stops the test here if there is no entry, since front() on an empty vector is undefined.
    ASSERT_EQ(mounts.size(), 1u) << c.name;
    EXPECT_EQ(mounts.front(), *c.expected) << c.name;
  }
}

TEST(MountTableTest, OnlyAMountWithAnOrdinaryUsersIdIsTheirs) {
  // The id is looked for on both sides of the separator and for types other than FUSE: "/c" has it
  // among the mount's own options on a tmpfs. "/b" belongs to root and "/" names no user, so
  // neither is listed.
  const auto mounts = parseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:60 / /a rw - fuse.x x rw,user_id=1000\n"
      "3 1 0:61 / /b rw - fuse.x x rw,user_id=0\n"
      "4 1 0:62 / /c rw,user_id=65534 - tmpfs x rw\n");
  std::vector<std::string> theirs;
  for (const auto& mount : mounts) {
    if (mount.mountedByOrdinaryUser())
      theirs.push_back(mount.mountPoint);
  }
  EXPECT_EQ(theirs, (std::vector<std::string>{"/a", "/c"}));
}

TEST(MountTableTest, TheMountHoldingAPathIsTheDeepestAndLastOnTheWay) {
  const auto mounts = parseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
      "3 2 0:60 / /home/alice rw - fuse.x x rw,user_id=61001\n"
      "4 2 0:61 / /home/al rw - tmpfs x rw\n"
      "5 3 0:62 / /home/alice rw - tmpfs y rw\n");
  // Each path, and the line of the table whose mount holds it.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"/", 1},
      {"/etc/passwd", 1},
      {"/home", 2},
      {"/home/bob", 2},
      // A name that only begins like a mount point is not below it.
      {"/home/alicia", 2},
      {"/home/al/x", 4},
      // The last of the mounts stacked on one point is the one a look reaches.
      {"/home/alice", 5},
      {"/home/alice/Library", 5}};
  for (const auto& [path, line] : cases) {
    const MountEntry* mount = mountHolding(mounts, path);
    ASSERT_NE(mount, nullptr) << path;
    // The result points into `mounts`, so its distance from the start plus one is the line number.
    // This holds because each line of the text parses and the order is kept.
    EXPECT_EQ(mount - mounts.data() + 1, static_cast<std::ptrdiff_t>(line)) << path;
  }
  EXPECT_EQ(mountHolding({}, "/home"), nullptr);
}

TEST(MountTableTest, ReadsThisProcesssTable) {
  // Needs a system where both "/" and "/proc" are mount points in the process's own view.
  const auto mounts = readMountTable();
  ASSERT_TRUE(mounts) << mounts.failure().message;
  EXPECT_TRUE(
      std::ranges::any_of(*mounts, [](const auto& mount) { return mount.mountPoint == "/"; }));
  EXPECT_TRUE(
      std::ranges::any_of(*mounts, [](const auto& mount) { return mount.mountPoint == "/proc"; }));
}

}  // namespace
}  // namespace glintwave
