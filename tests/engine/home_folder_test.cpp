// The home folder as the platform gives it, with the spellings real machines have: spaces, a
// trailing slash, brackets, quotes, a shell's special characters and non-ASCII letters. The
// user's components go wherever the home is; the privileged script never names it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/admin_script.h"
#include "items/catalog.h"
#include "model/uninstall_model.h"
#include "platform/linux/environment_home_folder.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/shell_script_bridge.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"
#include "support/scoped_environment.h"
#include "support/tree_snapshot.h"

namespace glintwave {
namespace {

using testing::entryExists;
using testing::kAllComponents;
using testing::TreeSnapshot;
using testing::writeFile;

class HomeFolderTest : public testing::SandboxedTest {};

TEST_F(HomeFolderTest, AnyHomeReachesTheFileManagerVerbatimAndNeverTheScript) {
  const std::string homes[] = {
      "/home/Jane Q Public",
      "/home/tester/",
      "/home/[Korvane] \"Jane\" O'Brien",
      "/home/J\xC3\xBCrgen \xC3\x98stergaard \xE6\x97\xA5\xE6\x9C\xAC",
      "/home/-rf $(touch pwned) `id` \\ * ;",
  };
  // The script for the four system components, built for a home that exists nowhere: no home
  // may change a byte of it.
  std::vector<std::shared_ptr<RemovalItem>> systemItems =
      buildCatalog("/nonexistent", PosixFileManager());
  systemItems.resize(4);
  const std::string expectedScript = adminScript(systemItems);

  for (const auto& given : homes) {
    SCOPED_TRACE(given);
    testing::emptySandbox();
    std::optional<std::string> home;
    {
      const testing::ScopedEnvironment scoped({{"HOME", given}});
      const auto path = EnvironmentHomeFolder().path();
      if (path)
        home = *path;
    }
    ASSERT_EQ(home, given) << "the platform's home is taken verbatim";
    testing::installComponents(*home, kAllComponents);
    // A neighbour whose name is the home's up to its first space, with the same layout.
    const std::string neighbour = given.substr(0, given.find(' '));
    if (neighbour != given)
      testing::installComponents(neighbour, kAllComponents);
    writeFile(*home + "/Documents/letter.txt");

    PosixFileManager files;
    testing::FakeBridge bridge;
    testing::RealBridge shell;
    // The recorded source is also run for real, so the system components go as well; what it
    // left is judged on the disk below, as the fake bridge's own answer says.
    bridge.effect = [&] { (void)shell.execute(bridge.sources.back()); };
    UninstallModel model(*home, files, bridge);
    if (!model.allFoundSelected())
      model.toggleSelectAll();
    std::vector<std::string> targets;
    for (const auto& item : model.items())
      targets.push_back(item->paths().front());
    // The homes this case made and /Library; not all of /home, where the checkout may lie.
    const TreeSnapshot outside({*home, neighbour, "/Library"}, targets);

    model.runUninstall();

    ASSERT_EQ(bridge.sources.size(), 1u);
    EXPECT_EQ(parsePrivilegedSource(bridge.sources[0]), expectedScript);
    for (const auto& item : model.items()) {
      EXPECT_EQ(item->status(), ItemStatus::removed()) << item->title();
      EXPECT_FALSE(entryExists(item->paths().front())) << item->title();
    }
    std::vector<std::string> prunable;
    for (const auto& item : model.items())
      prunable.insert(prunable.end(), item->pruneParents().begin(), item->pruneParents().end());
    EXPECT_EQ(outside.lost(prunable), std::vector<std::string>{});
    EXPECT_TRUE(entryExists(*home + "/Documents/letter.txt"));
    EXPECT_FALSE(entryExists("pwned"));
  }
}

}  // namespace
}  // namespace glintwave
