// Faults of a real machine during a removal: a component in a folder shown read-only, for the
// user-level removal and for the privileged batch. A failure stays on its own component, the
// later targets are still processed and nothing outside the targets is lost.

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/admin_script.h"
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

using testing::entryExists;
using testing::makeDirs;
using testing::sandboxHome;
using testing::TreeSnapshot;
using testing::writeFile;

const ItemStatus kRemoved = ItemStatus::removed();
const std::string kLockedFile = "factory.preset";

// The component at `component` reduced to one file, and the folder that holds it shown through a
// bind mount of itself, remounted read-only for root too: removing the component fails on that
// one file. The mount lies above the component, since the root side refuses a batch with a mount
// at or below one. Unmounted when it goes away, which the sandbox's own mount namespace allows to
// its root.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::string& component)
      : folder_(std::filesystem::path(component).parent_path()) {
    std::filesystem::remove_all(component);
    writeFile(component + "/" + kLockedFile, "data");
    mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!mounted_) {
      error_ = std::strerror(errno);
      return;
    }
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      error_ = std::strerror(errno);
  }
  ~ReadOnlyMount() {
    if (mounted_)
      ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  // Empty when the mount is in place and read-only.
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

class FaultTest : public testing::SandboxedTest {
 protected:
  // Installs every component and builds the model with `ticked` selected, over the real file
  // system and the real privileged shell (the sandbox runs the tests as root).
  UninstallModel& prepare(const std::vector<std::string>& ticked) {
    testing::installComponents(sandboxHome(), testing::kAllComponents);
    writeFile("/Library/Audio/Plug-Ins/VST3/Another.vst3/Contents/x");
    writeFile(sandboxHome() + "/Documents/letter.txt");
    model_.emplace(sandboxHome(), files_, bridge_);
    for (const auto& component : model_->items())
      component->setSelected(std::ranges::find(ticked, component->name()) != ticked.end());
    return *model_;
  }

  const std::string& pathOf(std::string_view name) const { return item(name).paths().front(); }

  RemovalItem& item(std::string_view name) const { return testing::item(*model_, name); }

  // The sandbox's /Library and home folder but the ticked components, and the vendor folders they
  // may leave empty. Nothing of /home or /tmp beyond them: the checkout under test may lie there.
  TreeSnapshot everythingButTheTargets() const {
    std::vector<std::string> targets;
    for (const auto& item : model_->items()) {
      if (item->selected())
        targets.insert(targets.end(), item->paths().begin(), item->paths().end());
    }
    return TreeSnapshot({"/Library", testing::sandboxHome()}, targets);
  }

  std::vector<std::string> prunable() const {
    std::vector<std::string> folders;
    for (const auto& item : model_->items()) {
      if (item->selected())
        folders.insert(folders.end(), item->pruneParents().begin(), item->pruneParents().end());
    }
    return folders;
  }

 private:
  PosixFileManager files_;
  testing::RealBridge bridge_;
  std::optional<UninstallModel> model_;
};

// Another file system mounted inside a system component after the run's own look, when the batch
// is already composed: the script's removal keeps to the component's file system, leaves the
// mounted folder whole and says so in rm's own words, which the run reads as the reason.
TEST_F(FaultTest, TheBatchItselfNeverCrossesIntoAnotherFileSystem) {
  const auto& model = prepare({"factory-presets"});
  const std::string shared = pathOf("factory-presets") + "/Shared";
  std::filesystem::create_directories(shared);
  ASSERT_EQ(::mount("tmpfs", shared.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
  writeFile(shared + "/My.preset", "mine");

  std::vector<std::shared_ptr<RemovalItem>> presets;
  std::ranges::copy_if(model.items(), std::back_inserter(presets),
                       [](const auto& item) { return item->name() == "factory-presets"; });
  testing::RealBridge bridge;
  const AdminResult result = runAdminScript(adminScript(presets), bridge);
  const bool kept = entryExists(shared + "/My.preset");
  ::umount2(shared.c_str(), MNT_DETACH);

  EXPECT_TRUE(kept) << "the mounted file system was emptied";
  // The batch's last line prunes and never fails, so only rm's words tell.
  EXPECT_NE(
      result.words().find("/bin/rm: skipping '" + shared + "', since it's on a different device"),
      std::string::npos)
      << result.words();
}

TEST_F(FaultTest, AReadOnlyUserComponentFailsItAndLosesNothingElse) {
  auto& model = prepare(testing::kUserComponents);
  const std::string locked = pathOf("user-presets");
  const ReadOnlyMount mount(locked);
  ASSERT_EQ(mount.error(), "");
  const TreeSnapshot outside = everythingButTheTargets();

  model.runUninstall();

  const ItemStatus& failed = item("user-presets").status();
  EXPECT_EQ(failed, ItemStatus::error("\u201C" + pathOf("user-presets") +
                                      "\u201D could not be removed: Read-only file system."));
  EXPECT_TRUE(entryExists(locked + "/" + kLockedFile)) << "what the component holds stays";
  EXPECT_TRUE(entryExists(sandboxHome() + "/Documents/[Korvane] Ulmstead"))
      << "a failed item's parents are not pruned";
  EXPECT_EQ(item("settings").status(), kRemoved);
  EXPECT_EQ(item("au-presets").status(), kRemoved) << "the next target is still processed";
  EXPECT_EQ(outside.lost(prunable()), std::vector<std::string>{});
}

// A system component that the privileged shell cannot fully remove: the script goes on with the
// lines after the failing one, and each privileged target's status comes from what is left on
// disk, told in rm's own words whether or not a later line made the batch end with success.
TEST_F(FaultTest, APrivilegedBatchThatFailsHalfwayIsJudgedByWhatIsLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> ticked;
    std::string locked;  // the component in the folder shown read-only
  };
  const Case cases[] = {
      {"the prune line ends the script, so the batch succeeds",
       {"vst3", "au", "aax", "factory-presets", "settings"},
       "au"},
      {"the failing removal is the last line", {"vst3", "au", "settings"}, "au"},
      {"the first line fails", {"vst3", "au", "aax", "settings"}, "vst3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    auto& model = prepare(c.ticked);
    const std::string lockedFolder = pathOf(c.locked);
    const ReadOnlyMount mount(lockedFolder);
    ASSERT_EQ(mount.error(), "");
    const TreeSnapshot outside = everythingButTheTargets();

    model.runUninstall();

    for (const auto& name : c.ticked) {
      SCOPED_TRACE(name);
      const ItemStatus& status = item(name).status();
      if (name != c.locked) {
        EXPECT_EQ(status, kRemoved) << status.message();
        continue;
      }
      EXPECT_EQ(status, ItemStatus::error(ItemStatus::Reason::scriptFailed,
                                          "/bin/rm: cannot remove '" + lockedFolder + "/" +
                                              kLockedFile + "': Read-only file system"));
    }
    EXPECT_TRUE(entryExists(lockedFolder + "/" + kLockedFile));
    EXPECT_EQ(outside.lost(prunable()), std::vector<std::string>{});
    EXPECT_TRUE(model.hadFailures());
  }
}

}  // namespace
}  // namespace glintwave
