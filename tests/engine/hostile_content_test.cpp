// Hostile content inside a user-level component: links out of it, folders the user may not
// enter, nesting deeper than a path can be long, names no shell would take unquoted, and huge
// folders. Whatever the component holds, the removal touches nothing outside it and its status
// tells the truth.

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/uninstall_model.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/shell_script_bridge.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"
#include "support/tree_snapshot.h"

namespace glintwave {
namespace {

namespace fs = std::filesystem;
using testing::entryExists;
using testing::makeDirs;
using testing::sandboxHome;
using testing::TreeSnapshot;
using testing::writeFile;

constexpr uid_t kOrdinaryUser = 65534;

const std::string kDecoy = "/tmp/decoy";

// Who runs the removal. Root ignores folder modes, so unreadable folders need an ordinary user.
enum class Actor { root, ordinaryUser };

// The process acts with an ordinary user's rights, groups included, until this goes away; the
// saved set-user-ID keeps root's rights within reach for the way back.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    savedGroups_.resize(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int saved = ::getgroups(static_cast<int>(savedGroups_.size()), savedGroups_.data());
    const gid_t group = kOrdinaryUser;
    // Without the groups to go back to, the rights are not dropped at all.
    dropped_ = saved >= 0 && ::setgroups(1, &group) == 0 && ::setegid(kOrdinaryUser) == 0 &&
               ::seteuid(kOrdinaryUser) == 0;
  }
  ~AsOrdinaryUser() {
    // A test process that cannot become root again must not go on to clean the sandbox.
    if (::seteuid(0) != 0 || ::setegid(0) != 0 ||
        ::setgroups(savedGroups_.size(), savedGroups_.data()) != 0) {
      std::abort();
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  bool dropped() const { return dropped_; }

 private:
  std::vector<gid_t> savedGroups_;
  bool dropped_ = false;
};

// Lowers the limit of open files for one scope.
class ScopedOpenFileLimit {
 public:
  explicit ScopedOpenFileLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const rlimit lowered{limit, saved_.rlim_max};
    applied_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~ScopedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  ScopedOpenFileLimit(const ScopedOpenFileLimit&) = delete;
  ScopedOpenFileLimit& operator=(const ScopedOpenFileLimit&) = delete;

  bool applied() const { return applied_; }

 private:
  rlimit saved_{};
  bool applied_ = false;
};

void changeOwnerOfTree(const std::string& root, uid_t owner) {
  ASSERT_EQ(::lchown(root.c_str(), owner, owner), 0) << root;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
  }
}

// Builds a chain of `depth` nested folders named `name` below `root`, with a file at the bottom,
// walking with folder descriptors since the whole path soon outgrows what one call may take.
void makeDeepTree(const std::string& root, int depth, const std::string& name) {
  makeDirs(root);
  int folder = ::open(root.c_str(), O_DIRECTORY | O_RDONLY);
  ASSERT_GE(folder, 0);
  for (int level = 0; level < depth; ++level) {
    ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0) << "level " << level;
    const int next = ::openat(folder, name.c_str(), O_DIRECTORY | O_RDONLY);
    ::close(folder);
    ASSERT_GE(next, 0) << "level " << level;
    folder = next;
  }
  const int leaf = ::openat(folder, "leaf", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(leaf, 0);
  ::close(leaf);
  ::close(folder);
}

void makeManyFiles(const std::string& folder, int count) {
  makeDirs(folder);
  for (int index = 0; index < count; ++index) {
    const std::string path = folder + "/entry-" + std::to_string(index);
    const int file = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0) << path;
    ::close(file);
  }
}

// Names that a shell, a terminal or a text decoder would trip over.
const std::vector<std::string> kAwkwardNames = {
    "line\nfeed",
    "'single quoted'",
    "\"double quoted\"",
    "back\\slash",
    " spaced  out ",
    "-rf",
    "--",
    "-",
    "\xff\xfe",
    "\xc3\x28 broken",
    "$(touch x) *",
    "\t",
    ".DS_Store\n",
    "\n.DS_Store",
    ".DS_Store ",
};

// What a case puts into the component (as the one who removes it), and how it then takes rights
// away.
struct Case {
  const char* name;  // also the test's name
  Actor actor;
  std::function<void(const std::string& component)> plant;
  std::function<void(const std::string& component)> lock = nullptr;
  rlim_t openFileLimit = 0;  // 0 leaves the limit alone
  // Nothing when the component must end removed; otherwise words its error must hold.
  std::optional<std::string> reason = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

void plantLinks(const std::string& component) {
  const std::string inner = component + "/Contents/Resources";
  fs::create_directory_symlink("/", component + "/to-root");
  fs::create_directory_symlink(sandboxHome(), component + "/to-home");
  fs::create_directory_symlink(kDecoy, inner + "/to-decoy");
  fs::create_symlink(kDecoy + "/precious.txt", inner + "/to-decoy-file");
  fs::create_directory_symlink("../../../../../../../../tmp/decoy", inner + "/relative-decoy");
  fs::create_symlink(sandboxHome() + "/Documents/letter.txt", component + "/to-letter");
  fs::create_symlink("/nowhere/at/all", component + "/dangling");
  fs::create_symlink("loop", component + "/loop");
}

void plantAwkwardNames(const std::string& component) {
  const std::string vendorFolder = fs::path(component).parent_path().string();
  for (const auto& name : kAwkwardNames) {
    writeFile(component + "/" + name, "inside");
    writeFile(component + "/Contents/" + name + "/" + name, "inside");
    writeFile(vendorFolder + "/" + name, "next to the component: stays");
  }
}

// Entries that are neither files nor folders; opening a FIFO would wait for a writer forever.
void plantSpecialFiles(const std::string& component) {
  const std::string folder = component + "/Contents/Special";
  makeDirs(folder);
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0644), 0) << std::strerror(errno);
  ASSERT_EQ(::mknod((folder + "/device").c_str(), S_IFCHR | 0644, ::makedev(1, 3)), 0)
      << std::strerror(errno);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder + "/socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  const int bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(listener);
  ASSERT_EQ(bound, 0) << std::strerror(errno);
}

void plantUnreadableFolder(const std::string& component) {
  writeFile(component + "/Contents/Locked/secret.txt");
}

void lockFolder(const std::string& component, fs::perms mode) {
  fs::permissions(component + "/Contents/Locked", mode);
}

class HostileContentTest : public testing::SandboxedTest {
 protected:
  void SetUp() override {
    SandboxedTest::SetUp();
    testing::installComponents(sandboxHome(), {"user-presets", "au-presets"});
    writeFile(kDecoy + "/precious.txt", "keep me");
    writeFile(kDecoy + "/nested/also.txt", "keep me too");
    writeFile(sandboxHome() + "/Documents/letter.txt", "dear user");
  }

  void TearDown() override {
    fs::remove_all(kDecoy);
    SandboxedTest::TearDown();
  }

  // Removes the user presets, which hold the hostile content, and the Audio Unit presets after
  // them; checks that nothing outside the two went and that the statuses are true.
  void runCase(const Case& c) {
    UninstallModel model(sandboxHome(), files_, bridge_);
    const auto& target = testing::item(model, "user-presets");
    const auto& next = testing::item(model, "au-presets");
    const std::string component = target.paths().front();
    if (c.actor == Actor::ordinaryUser) {
      ASSERT_NO_FATAL_FAILURE(changeOwnerOfTree(sandboxHome(), kOrdinaryUser));
    }
    {
      const auto user = actAs(c.actor);
      ASSERT_NO_FATAL_FAILURE(c.plant(component));
    }
    if (c.lock) {
      ASSERT_NO_FATAL_FAILURE(c.lock(component));
    }

    std::vector<std::string> prunable = target.pruneParents();
    prunable.insert(prunable.end(), next.pruneParents().begin(), next.pruneParents().end());
    const TreeSnapshot outside({sandboxHome(), kDecoy, "/Library"},
                               {component, next.paths().front()});
    ASSERT_GT(outside.size(), 10u);

    for (const auto& item : model.items())
      item->setSelected(item.get() == &target || item.get() == &next);
    {
      std::optional<ScopedOpenFileLimit> limit;
      if (c.openFileLimit != 0) {
        limit.emplace(c.openFileLimit);
        ASSERT_TRUE(limit->applied());
      }
      const auto user = actAs(c.actor);
      model.runUninstall();
    }

    EXPECT_EQ(outside.lost(prunable), std::vector<std::string>{}) << "touched outside";
    EXPECT_TRUE(bridge_.sources.empty()) << "no privileged batch";
    EXPECT_EQ(next.status(), ItemStatus::removed()) << "the next target is still processed";

    const ItemStatus& status = target.status();
    EXPECT_EQ(status == ItemStatus::removed(), !entryExists(component))
        << "removed exactly when nothing is left; status: " << status.message();
    if (!c.reason) {
      EXPECT_EQ(status, ItemStatus::removed()) << status.message();
      return;
    }
    ASSERT_TRUE(status.isError());
    const std::string expected =
        "\u201C" + component + "\u201D could not be removed: " + *c.reason + ".";
    EXPECT_EQ(status.message(), expected);
  }

  // The ordinary user's rights for the scope of the result when the case says so; a failure to
  // drop root's rights fails the test, since the case would then prove nothing.
  static std::unique_ptr<AsOrdinaryUser> actAs(Actor actor) {
    if (actor == Actor::root)
      return nullptr;
    auto user = std::make_unique<AsOrdinaryUser>();
    EXPECT_TRUE(user->dropped());
    return user;
  }

  PosixFileManager files_;
  testing::FakeBridge bridge_;
};

class HostileContentCaseTest : public HostileContentTest,
                               public ::testing::WithParamInterface<Case> {};

TEST_P(HostileContentCaseTest, TouchesNothingOutsideTheComponentAndTellsTheTruth) {
  runCase(GetParam());
}

// Longer than PATH_MAX, yet shallower than the open-file limits of a desktop session.
constexpr int kDeepLevels = PATH_MAX / 20 + 10;

void plantDeepTree(const std::string& component) {
  makeDeepTree(component + "/Deep", kDeepLevels, std::string(19, 'n'));
}

const Case kCases[] = {
    {"LinksToRootHomeAndDecoyAsRoot", Actor::root, plantLinks},
    {"LinksToRootHomeAndDecoyAsUser", Actor::ordinaryUser, plantLinks},
    {"AwkwardNamesAsRoot", Actor::root, plantAwkwardNames},
    {"AwkwardNamesAsUser", Actor::ordinaryUser, plantAwkwardNames},
    {"FifoSocketAndDeviceNode", Actor::root, plantSpecialFiles},
    {"NestingDeeperThanPathMax", Actor::ordinaryUser, plantDeepTree},
    {"HundredThousandEntriesInOneFolder", Actor::root,
     [](const std::string& component) { makeManyFiles(component + "/Crowd", 100'000); }},
    {"FolderWithoutReadPermission", Actor::ordinaryUser, plantUnreadableFolder,
     [](const std::string& component) {
       lockFolder(component, fs::perms::owner_write | fs::perms::owner_exec);
     },
     0, "Permission denied"},
    {"FolderWithoutExecutePermission", Actor::ordinaryUser, plantUnreadableFolder,
     [](const std::string& component) {
       lockFolder(component, fs::perms::owner_read | fs::perms::owner_write);
     },
     0, "Permission denied"},
    {"FolderWithoutAnyPermission", Actor::ordinaryUser, plantUnreadableFolder,
     [](const std::string& component) { lockFolder(component, fs::perms::none); }, 0,
     "Permission denied"},
    {"FolderOwnedByRoot", Actor::ordinaryUser, plantUnreadableFolder,
     [](const std::string& component) { changeOwnerOfTree(component + "/Contents/Locked", 0); }, 0,
     "Permission denied"},
    {"NestingDeeperThanTheOpenFileLimit", Actor::ordinaryUser,
     [](const std::string& component) { makeDeepTree(component + "/Deep", 300, "n"); }, nullptr,
     200, "Too many open files"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileContentCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same content in system components, removed by the privileged shell: the script names only
// the components, so nothing that they hold can reach beyond them.
TEST_F(HostileContentTest, ThePrivilegedBatchRemovesHostileContentAndNothingElse) {
  testing::installComponents(sandboxHome(), testing::kSystemComponents);
  testing::RealBridge shell;
  UninstallModel model(sandboxHome(), files_, shell);
  const std::string component = testing::item(model, "vst3").paths().front();
  const std::string factoryVendor = testing::item(model, "factory-presets").pruneParents().front();
  for (const auto& plant : {plantLinks, plantAwkwardNames, plantDeepTree, plantSpecialFiles})
    ASSERT_NO_FATAL_FAILURE(plant(component));
  // Names that a listing shows as ".DS_Store" lines must not let the vendor folder be pruned.
  for (const auto& name : kAwkwardNames)
    writeFile(factoryVendor + "/" + name);

  std::vector<std::string> targets;
  std::vector<std::string> prunable;
  for (const auto& item : model.items()) {
    item->setSelected(item->requiresAdmin());
    if (item->requiresAdmin()) {
      targets.push_back(item->paths().front());
      prunable.insert(prunable.end(), item->pruneParents().begin(), item->pruneParents().end());
    }
  }
  const TreeSnapshot outside({sandboxHome(), kDecoy, "/Library"}, targets);
  model.runUninstall();

  EXPECT_EQ(outside.lost(prunable), std::vector<std::string>{});
  EXPECT_TRUE(entryExists(factoryVendor)) << "it still holds the awkward names";
  for (const auto& item : model.items()) {
    if (item->requiresAdmin()) {
      EXPECT_EQ(item->status(), ItemStatus::removed()) << item->title();
    }
  }
}

}  // namespace
}  // namespace glintwave
