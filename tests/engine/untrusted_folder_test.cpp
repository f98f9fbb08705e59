// A removal with root rights never passes through a folder that someone else could change: a
// folder open to others on the way, or a link planted there, makes the whole privileged batch
// (and, for a program run as root, a user's component) refuse before anything is removed, with a
// message that names the folder. An administrator's own link is followed as before.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/uninstall_model.h"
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
using testing::installComponents;
using testing::kAllComponents;
using testing::sandboxHome;
using testing::writeFile;

constexpr uid_t kOtherUser = 65534;
const std::string kVictim = "/tmp/victim";
const std::string kSupport = "/Library/Application Support";
const std::string kVendor = kSupport + "/[Korvane] Ulmstead";

std::string refusal(const std::string& folder) {
  return "\u201C" + folder + "\u201D can be changed by other users; nothing was removed";
}

void giveAway(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// Someone else's files that a link planted on the way would lead the removal to.
void plantVictim() {
  writeFile(kVictim + "/Glintwave/My.preset", "mine");
  writeFile(kVictim + "/Glintwave.vst3/Contents/Info.plist", "mine");
  writeFile(kVictim + "/.DS_Store", "mine");
}

// The whole catalog over the sandbox, run by root as the real program runs: the user's components
// through the file manager, the system's through the real privileged shell.
class UntrustedFolderTest : public testing::SandboxedTest {
 protected:
  void SetUp() override {
    SandboxedTest::SetUp();
    if (::geteuid() != 0)
      GTEST_SKIP() << "only root can give folders other owners";
  }
  void TearDown() override {
    fs::remove_all(kVictim);
    fs::remove_all("/tmp/disk2");
    EXPECT_EQ(::chown(sandboxHome().c_str(), 0, 0), 0);
    SandboxedTest::TearDown();
  }

  std::vector<std::string> messages(const UninstallModel& model) const {
    std::vector<std::string> result;
    for (const auto& item : model.items())
      result.push_back(item->status().isError() ? item->status().message() : "-");
    return result;
  }

  testing::RecordingFileManager files;
  testing::RealBridge bridge;
};

TEST_F(UntrustedFolderTest, TheBatchRefusesWhenAFolderOnTheWayIsOpenToOthers) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::string folder;
  };
  const Case cases[] = {
      {"a vendor folder swapped for a link in a shared folder open to all",
       [] {
         ASSERT_EQ(::chmod(kSupport.c_str(), 01777), 0);
         fs::remove_all(kVendor);
         fs::create_directory_symlink(kVictim, kVendor);
         giveAway(kVendor);
       },
       kSupport},
      {"a plug-in folder of an ordinary user", [] { giveAway("/Library/Audio/Plug-Ins/VST3"); },
       "/Library/Audio/Plug-Ins/VST3"},
      {"a folder its group may write", [] { ASSERT_EQ(::chmod("/Library/Audio", 0775), 0); },
       "/Library/Audio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    fs::remove_all(kVictim);
    installComponents(sandboxHome(), kAllComponents);
    plantVictim();
    c.open();
    const testing::TreeSnapshot untouched({"/Library", kVictim});
    UninstallModel model(sandboxHome(), files, bridge);
    for (const auto& item : model.items())
      item->setSelected(item->requiresAdmin());
    model.runUninstall();

    EXPECT_EQ(untouched.lost(), std::vector<std::string>{});
    const std::string message = refusal(c.folder);
    EXPECT_EQ(messages(model),
              (std::vector<std::string>{message, message, message, message, "-", "-", "-"}));
  }
}

TEST_F(UntrustedFolderTest, AnAdministratorsOwnLinkIsFollowed) {
  installComponents(sandboxHome(), kAllComponents);
  const std::string vst3 = "/Library/Audio/Plug-Ins/VST3";
  writeFile("/tmp/disk2/VST3/Other.vst3/Contents/Info.plist");
  fs::copy(vst3, "/tmp/disk2/VST3", fs::copy_options::recursive);
  fs::remove_all(vst3);
  fs::create_directory_symlink("/tmp/disk2/VST3", vst3);
  UninstallModel model(sandboxHome(), files, bridge);
  model.runUninstall();

  EXPECT_EQ(model.items().front()->status(), ItemStatus::removed());
  EXPECT_FALSE(model.hadFailures());
  EXPECT_FALSE(entryExists("/tmp/disk2/VST3/Glintwave.vst3"));
  EXPECT_TRUE(entryExists("/tmp/disk2/VST3/Other.vst3/Contents/Info.plist"));
}

// Run as root, the program removes a user's components with root rights too: a home folder that
// its owner may change is no safer than a shared system folder.
TEST_F(UntrustedFolderTest, AsRootTheUsersComponentsRefuseAHomeThatOthersCouldChange) {
  installComponents(sandboxHome(), kAllComponents);
  plantVictim();
  const std::string settingsVendor =
      sandboxHome() + "/Library/Application Support/Korvane Ulmstead";
  fs::remove_all(settingsVendor);
  fs::create_directory_symlink(kVictim, settingsVendor);
  giveAway(sandboxHome());
  const testing::TreeSnapshot untouched({sandboxHome(), kVictim});
  UninstallModel model(sandboxHome(), files, bridge);
  for (const auto& item : model.items())
    item->setSelected(!item->requiresAdmin());
  model.runUninstall();

  EXPECT_EQ(untouched.lost(), std::vector<std::string>{});
  const std::string message = refusal(sandboxHome());
  EXPECT_EQ(messages(model),
            (std::vector<std::string>{"-", "-", "-", "-", message, message, message}));
}

}  // namespace
}  // namespace glintwave
