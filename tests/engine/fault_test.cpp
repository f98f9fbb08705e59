// Faults of a real machine during a removal: parts of a component on a read-only mount, for the
// user-level removal and for the privileged batch. A failure stays on its own component, the
// later targets are still processed and nothing outside the targets is lost.

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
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

using testing::entryExists;
using testing::makeDirs;
using testing::sandboxHome;
using testing::TreeSnapshot;
using testing::writeFile;

const ItemStatus kRemoved = ItemStatus::removed();
const std::string kLockedFile = "factory.preset";

// A small tmpfs at `folder` holding one file, remounted read-only; unmounted when it goes away,
// which the sandbox's own mount namespace allows to its root.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(std::string folder) : folder_(std::move(folder)) {
    makeDirs(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) {
      error_ = std::strerror(errno);
      return;
    }
    writeFile(folder_ + "/" + kLockedFile, "data");
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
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
  UninstallModel& prepare(const std::set<int>& ticked) {
    testing::installRows(sandboxHome(), testing::kAllRows);
    writeFile("/Library/Audio/Plug-Ins/VST3/Another.vst3/Contents/x");
    writeFile(sandboxHome() + "/Documents/letter.txt");
    model_.emplace(sandboxHome(), files_, bridge_);
    for (std::size_t row = 0; row < model_->items().size(); ++row)
      model_->items()[row]->setSelected(ticked.contains(static_cast<int>(row)));
    return *model_;
  }

  const std::string& pathOf(int row) const {
    return model_->items().at(static_cast<std::size_t>(row))->paths().front();
  }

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

TEST_F(FaultTest, AReadOnlyMountInsideAUserComponentFailsItAndLosesNothingElse) {
  auto& model = prepare({4, 5, 6});
  const std::string locked = pathOf(5) + "/Locked";
  const ReadOnlyMount mount(locked);
  ASSERT_EQ(mount.error(), "");
  const TreeSnapshot outside = everythingButTheTargets();

  model.runUninstall();

  const ItemStatus& failed = model.items()[5]->status();
  EXPECT_EQ(failed, ItemStatus::error("\u201C" + pathOf(5) +
                                      "\u201D could not be removed: Read-only file system."));
  EXPECT_TRUE(entryExists(locked + "/" + kLockedFile)) << "what the mount holds stays";
  EXPECT_TRUE(entryExists(sandboxHome() + "/Documents/[Korvane] Ulmstead"))
      << "a failed item's parents are not pruned";
  EXPECT_EQ(model.items()[4]->status(), kRemoved);
  EXPECT_EQ(model.items()[6]->status(), kRemoved) << "the next target is still processed";
  EXPECT_EQ(outside.lost(prunable()), std::vector<std::string>{});
}

// A system component that the privileged shell cannot fully remove: the script goes on with the
// lines after the failing one, and each privileged target's status comes from the batch's answer
// and what is left on disk.
TEST_F(FaultTest, APrivilegedBatchThatFailsHalfwayIsJudgedByWhatIsLeft) {
  struct Case {
    const char* name;
    std::set<int> ticked;
    int locked;  // the catalog row whose component holds the read-only mount
    // Nothing for a batch that ends in success; otherwise it fails with the shell's message.
    bool lastLineFails;
  };
  const Case cases[] = {
      {"the prune line ends the script, so the batch succeeds", {0, 1, 2, 3, 4}, 1, false},
      {"the failing removal is the last line", {0, 1, 4}, 1, true},
      {"the first line fails", {0, 1, 2, 4}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    auto& model = prepare(c.ticked);
    const std::string lockedFolder = pathOf(c.locked) + "/Locked";
    const ReadOnlyMount mount(lockedFolder);
    ASSERT_EQ(mount.error(), "");
    const TreeSnapshot outside = everythingButTheTargets();

    model.runUninstall();

    for (const int row : c.ticked) {
      SCOPED_TRACE("row " + std::to_string(row));
      const ItemStatus& status = model.items()[static_cast<std::size_t>(row)]->status();
      if (row != c.locked) {
        EXPECT_EQ(status, kRemoved) << status.message();
        continue;
      }
      if (!c.lastLineFails) {
        EXPECT_EQ(status, ItemStatus::error("Some files could not be removed"));
        continue;
      }
      EXPECT_EQ(status, ItemStatus::error("/bin/rm: cannot remove '" + lockedFolder + "/" +
                                          kLockedFile + "': Read-only file system"));
    }
    EXPECT_TRUE(entryExists(lockedFolder + "/" + kLockedFile));
    EXPECT_EQ(outside.lost(prunable()), std::vector<std::string>{});
    EXPECT_TRUE(model.hadFailures());
  }
}

}  // namespace
}  // namespace glintwave
