/*
 * Checks, on real folders, links and bind mounts, which place on the way to a path others could
 * change and which mount point lies at or below it. The table tests build each case through the
 * fixture's helpers in a folder of its own, run the query and compare the UntrustedPlace it
 * returns; an empty result means that nothing was found. The rule for a single step is tested
 * apart from the disk, through judgeStep and made-up facts. The last test hands the walk a mount
 * table, so that the table's part in the verdict shows by itself.
 */
#include "platform/linux/trusted_path.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/step_verdict.h"
#include "support/files.h"

namespace glintwave {
namespace {

using Kind = UntrustedPlace::Kind;

// An ordinary user other than root, who owns what an attacker could plant.
constexpr uid_t kOtherUser = 65534;

// A small tree in a temp folder that only root may change, with folders, links and modes made to
// order by each case.
class TrustedPathTest : public ::testing::Test {
 public:
  // Skipping in SetUp also skips the test body, so without root these cases neither pass nor fail.
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "only root can give the folders other owners";
    // The walks pass through this folder, so its own mode must give no reason to refuse. The
    // trusted cases also need each folder above it to pass.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  }

  // Starts the tree of the next case, in a folder of its own.
  void startCase(const std::string& name) {
    // Has to be set before folder(""), which creates whatever base names.
    base = temp / name;
    folder("");
  }
  std::string at(const std::string& relative) const { return base + "/" + relative; }
  // Just the last folder gets the mode, by chmod and so regardless of the umask. Called again for
  // an existing folder it resets the mode, which is how cases open a parent after making its
  // child.
  void folder(const std::string& relative, mode_t mode = 0755) const {
    testing::makeDirs(at(relative));
    ASSERT_EQ(::chmod(at(relative).c_str(), mode), 0);
  }
  // The target is stored as given and need not exist; a relative one counts from the folder that
  // holds the link.
  void link(const std::string& relative, const std::string& target) const {
    ASSERT_EQ(::symlink(target.c_str(), at(relative).c_str()), 0);
  }
  // Uses lchown so that a link itself changes hands; chown would follow it and give away the
  // target instead.
  void giveAway(const std::string& relative) const {
    ASSERT_EQ(::lchown(at(relative).c_str(), kOtherUser, kOtherUser), 0);
  }

  testing::TempDir temp;
  std::string base = temp.path();
};

// The walk goes from the top down and names the first bad place, not the path asked about: with
// "a" at 0775, asking for "a/b" gives "a". Names that do not exist are no reason to refuse.
TEST_F(TrustedPathTest, FindsTheFirstPlaceOnTheWayThatOthersCouldChange) {
  struct Case {
    const char* name;
    std::function<void(const TrustedPathTest&)> make;
    std::string walked;
    // Relative to the temp folder; nothing when the way is trusted.
    std::optional<std::pair<Kind, std::string>> expected;
  };
  const Case cases[] = {
      {"folders of root that only root may write", [](auto& t) { t.folder("a/b"); }, "a/b",
       std::nullopt},
      {"a name that does not exist yet, in a trusted folder", [](auto& t) { t.folder("a"); },
       "a/missing/deeper", std::nullopt},
      {"a folder its group may write",
       [](auto& t) {
         t.folder("a/b");
         t.folder("a", 0775);
       },
       "a/b", std::pair{Kind::changeableByOthers, "a"}},
      {"a folder everyone may write, sticky or not",
       [](auto& t) {
         // The sticky bit keeps users from deleting each other's entries but still lets anyone add
         // new ones, so the folder is refused all the same.
         t.folder("a/b");
         t.folder("a", 01777);
       },
       "a/b", std::pair{Kind::changeableByOthers, "a"}},
      {"a folder of another user",
       [](auto& t) {
         t.folder("a/b");
         t.giveAway("a");
       },
       "a/b", std::pair{Kind::changeableByOthers, "a"}},
      {"the walked folder itself open to everyone", [](auto& t) { t.folder("a/b", 0777); }, "a/b",
       std::pair{Kind::changeableByOthers, "a/b"}},
      {"root's own link to a trusted folder, as when a plug-in folder moved to another disk",
       [](auto& t) {
         t.folder("disk/VST3");
         t.folder("a");
         t.link("a/VST3", t.at("disk/VST3"));
       },
       "a/VST3", std::nullopt},
      {"root's own link whose target lies below a folder open to everyone",
       [](auto& t) {
         // The link and the victim folder are both root's. The fault lies in "open", which is met
         // only when the walk follows the link and checks the way to its target too.
         t.folder("open/victim");
         t.folder("open", 01777);
         t.folder("a");
         t.link("a/vendor", t.at("open/victim"));
       },
       "a/vendor", std::pair{Kind::changeableByOthers, "open"}},
      {"root's own relative link that steps back out",
       [](auto& t) {
         // From "a" the link steps out to the case's folder and then into "target", whose mode
         // 0777 is what gets reported.
         t.folder("target", 0777);
         t.folder("a");
         t.link("a/up", "../target");
       },
       "a/up", std::pair{Kind::changeableByOthers, "target"}},
      {"a link of another user in a trusted folder",
       [](auto& t) {
         // The victim folder is fine, but the owner of the link could point it elsewhere, so the
         // link itself is named and "Glintwave" beyond it is not reached.
         t.folder("a");
         t.folder("victim");
         t.link("a/vendor", t.at("victim"));
         t.giveAway("a/vendor");
       },
       "a/vendor/Glintwave", std::pair{Kind::changeableByOthers, "a/vendor"}},
      {"a link planted by another user in a folder open to everyone",
       [](auto& t) {
         t.folder("shared", 01777);
         t.folder("victim");
         // "shared" is refused before the walk comes to this link, so the result names the folder,
         // unlike in the case above.
         t.link("shared/vendor", t.at("victim"));
         t.giveAway("shared/vendor");
       },
       "shared/vendor", std::pair{Kind::changeableByOthers, "shared"}},
      {"a link that leads to itself",
       [](auto& t) {
         t.folder("a");
         t.link("a/loop", "loop");
       },
       "a/loop/b", std::pair{Kind::uncheckable, "a/loop"}},
      {"a file where a folder would be",
       [](auto& t) {
         // Nothing can lie below a plain file, so the walk ends there without finding a fault.
         t.folder("a");
         testing::writeFile(t.at("a/file"));
       },
       "a/file/b", std::nullopt},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startCase(std::to_string(index++));
    c.make(*this);
    std::optional<UntrustedPlace> expected;
    // The walk reports full paths, so the relative name from the table is completed with this
    // case's folder.
    if (c.expected)
      expected = UntrustedPlace{c.expected->first, at(c.expected->second)};
    EXPECT_EQ(untrustedPlaceOnTheWayTo(at(c.walked)), expected);
  }
}

// The walk leaves nothing open behind it, however it ends: trusted, at a missing name, at a file,
// at a place others could change, or in a loop of links.
TEST_F(TrustedPathTest, KeepsNoDescriptorOpenAfterAWalk) {
  // Listing the folder opens a descriptor that is counted as well, but it is in both counts and
  // cancels out.
  const auto openDescriptors = [] {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return std::distance(begin(entries), end(entries));
  };
  startCase("descriptors");
  folder("a/b/c");
  folder("open", 0777);
  link("a/loop", "loop");
  link("a/toB", at("a/b"));
  testing::writeFile(at("a/file"));
  const std::string walked[] = {
      "a/b/c", "a/toB/c/missing/deeper", "a/file/b", "open/x/y", "a/loop/b", "a/b/../toB/c"};
  // Taken after the tree is built, so that the walks alone lie between the two counts.
  const auto before = openDescriptors();
  for (const auto& relative : walked)
    static_cast<void>(untrustedPlaceOnTheWayTo(at(relative)));
  EXPECT_EQ(openDescriptors(), before);
}

// The rule the walk judges each place by, over what fstat and the mount table say of it.
TEST(StepVerdictTest, JudgesAPlaceByItsKindOwnerModeAndMount) {
  // Stands for the process's own user and is passed to judgeStep, so this test needs no particular
  // rights.
  constexpr uid_t kUser = 1000;
  struct Case {
    const char* name;
    StepFacts facts;
    StepVerdict expected;
  };
  // A user's mount makes any of these kinds untrusted, even root's file. Otherwise links are
  // judged by owner alone, since their mode is 0777 anyway, and folders by owner and write bits:
  // 0775 lets the group write and 0757 others, while 06755 allows neither. Files and pipes end the
  // walk whoever owns them.
  const Case cases[] = {
      {"root's folder that only root may write", {S_IFDIR | 0755, 0, false}, StepVerdict::enter},
      {"the process user's own folder", {S_IFDIR | 0700, kUser, false}, StepVerdict::enter},
      {"root's folder with set-id bits, writable by root alone",
       {S_IFDIR | 06755, 0, false},
       StepVerdict::enter},
      {"another user's folder", {S_IFDIR | 0755, kOtherUser, false}, StepVerdict::untrusted},
      {"root's folder its group may write", {S_IFDIR | 0775, 0, false}, StepVerdict::untrusted},
      {"root's folder others may write", {S_IFDIR | 0757, 0, false}, StepVerdict::untrusted},
      {"root's folder open to everyone, sticky",
       {S_IFDIR | 01777, 0, false},
       StepVerdict::untrusted},
      {"what claims to be root's closed folder on a user's mount",
       {S_IFDIR | 0755, 0, true},
       StepVerdict::untrusted},
      {"root's link", {S_IFLNK | 0777, 0, false}, StepVerdict::follow},
      {"the process user's own link", {S_IFLNK | 0777, kUser, false}, StepVerdict::follow},
      {"another user's link", {S_IFLNK | 0777, kOtherUser, false}, StepVerdict::untrusted},
      {"root's link on a user's mount", {S_IFLNK | 0777, 0, true}, StepVerdict::untrusted},
      {"another user's file open to everyone",
       {S_IFREG | 0666, kOtherUser, false},
       StepVerdict::end},
      {"a pipe", {S_IFIFO | 0600, 0, false}, StepVerdict::end},
      {"root's file on a user's mount", {S_IFREG | 0644, 0, true}, StepVerdict::untrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judgeStep(c.facts, kUser), c.expected);
  }
}

// Real bind mounts, each made for its case and taken away after it: a removal of the component
// would reach into them.
TEST_F(TrustedPathTest, FindsAMountPointAtOrBelowWhatWouldBeRemoved) {
  struct Case {
    const char* name;
    std::function<void(const TrustedPathTest&)> make;
    // Where another folder is bind-mounted, and what is asked about.
    std::string mountedAt;
    std::string asked;
    bool found;
  };
  const Case cases[] = {
      {"a folder mounted deep inside the component",
       [](auto& t) { t.folder("Factory/Glintwave/Shared/Presets"); },
       "Factory/Glintwave/Shared/Presets", "Factory/Glintwave", true},
      {"a folder mounted on the component itself", [](auto& t) { t.folder("VST3/Glintwave.vst3"); },
       "VST3/Glintwave.vst3", "VST3/Glintwave.vst3", true},
      {"a mount beside the component whose name begins with the component's",
       [](auto& t) {
         // A bare comparison of beginnings would take the "-old" folder for part of the component;
         // the match has to stop at a slash or at the end of the name.
         t.folder("VST3/Glintwave.vst3");
         t.folder("VST3/Glintwave.vst3-old");
       },
       "VST3/Glintwave.vst3-old", "VST3/Glintwave.vst3", false},
      {"a mount above the component", [](auto& t) { t.folder("VST3/Glintwave.vst3"); }, "VST3",
       "VST3/Glintwave.vst3", false},
      {"a component reached through root's link, with a mount inside its target",
       [](auto& t) {
         t.folder("disk/VST3/Glintwave.vst3/Contents");
         t.link("VST3", t.at("disk/VST3"));
       },
       "disk/VST3/Glintwave.vst3/Contents", "VST3/Glintwave.vst3", true},
      {"a component whose folder is missing", [](auto& t) { t.folder("elsewhere"); }, "elsewhere",
       "missing/Glintwave.vst3", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startCase("mount" + std::to_string(index++));
    c.make(*this);
    folder("source");
    // Both the source and the mount point must exist by now, which is why make and folder run
    // first.
    ASSERT_EQ(::mount(at("source").c_str(), at(c.mountedAt).c_str(), nullptr, MS_BIND, nullptr), 0)
        << "a bind mount needs root in a mount namespace of its own: " << std::strerror(errno);
    // Asked while the mount is in place and judged after it is gone, so a failed check cannot
    // leave it behind for the cleanup of the temp folder to reach into.
    const auto place = mountPointAtOrBelow(at(c.asked));
    ::umount2(at(c.mountedAt).c_str(), MNT_DETACH);
    if (c.found) {
      // The mount table spells the mount point with every link resolved.
      char resolved[PATH_MAX];
      // For the component reached through a link, asking about "VST3/Glintwave.vst3" gives the
      // mount point below "disk/VST3".
      ASSERT_NE(::realpath(at(c.mountedAt).c_str(), resolved), nullptr);
      EXPECT_EQ(place, (UntrustedPlace{Kind::anotherFileSystem, resolved}));
    } else {
      EXPECT_EQ(place, std::nullopt);
    }
  }
}

TEST(UntrustedPlaceTest, SaysWhichPlaceAndThatNothingWasRemoved) {
  EXPECT_EQ((UntrustedPlace{Kind::anotherFileSystem, "/Library/Presets/Shared"}).description(),
            "\u201C/Library/Presets/Shared\u201D is the mount point of another file system; "
            "nothing was removed");
  EXPECT_EQ(
      (UntrustedPlace{Kind::changeableByOthers, "/Library/Application Support"}).description(),
      "\u201C/Library/Application Support\u201D can be changed by other users; nothing was "
      "removed");
  EXPECT_EQ((UntrustedPlace{Kind::uncheckable, "/Library/loop"}).description(),
            "\u201C/Library/loop\u201D cannot be checked; nothing was removed");
  // A relative path is not completed from the current folder; it comes back as uncheckable,
  // spelled as it was given.
  EXPECT_EQ(untrustedPlaceOnTheWayTo("relative/folder"),
            (UntrustedPlace{Kind::uncheckable, "relative/folder"}));
}

// A walk given the mounts read earlier decides on them alone: a folder that those mounts say an
// ordinary user mounted is refused at its mount point before anything on it is looked at, and
// mounts that could not be read leave nothing trusted.
TEST_F(TrustedPathTest, AWalkOverASnapshotTrustsWhatTheSnapshotSays) {
  startCase("snapshot");
  folder("mounted/below");
  auto mounts = readMountTable();
  ASSERT_TRUE(mounts);
  // With the mounts as read, the way is trusted, so the refusals below can come only from what is
  // changed in the table.
  EXPECT_EQ(untrustedPlaceOnTheWayTo(at("mounted/below"), mounts), std::nullopt);

  std::vector<MountEntry> withUserMount = *mounts;
  // Nothing is really mounted here; the entry exists in the copy alone, so a walk that read the
  // live table would miss it.
  withUserMount.push_back(
      {.mountPoint = at("mounted"), .device = 1, .fileSystemType = "fuse", .userId = 1000});
  EXPECT_EQ(untrustedPlaceOnTheWayTo(at("mounted/below"), withUserMount),
            (UntrustedPlace{Kind::changeableByOthers, at("mounted")}));

  // The place named is the table that could not be read, not a folder on the way.
  const Result<std::vector<MountEntry>> unread = Failure{"unread", {}};
  EXPECT_EQ(untrustedPlaceOnTheWayTo(at("mounted/below"), unread),
            (UntrustedPlace{Kind::uncheckable, "/proc/self/mountinfo"}));
}

}  // namespace
}  // namespace glintwave
