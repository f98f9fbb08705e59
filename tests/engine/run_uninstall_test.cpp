#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "items/catalog.h"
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
using testing::FakeBridge;
using testing::installRows;
using testing::kAllRows;
using testing::makeDirs;
using testing::RecordingFileManager;
using testing::sandboxHome;
using testing::writeFile;

const std::string kFactoryVendor = "/Library/Application Support/[Korvane] Ulmstead";
const std::string kSettingsVendor = sandboxHome() + "/Library/Application Support/Korvane Ulmstead";
const std::string kPresetsFolder = sandboxHome() + "/Documents/[Korvane] Ulmstead/Presets";
const std::string kDocumentsVendor = sandboxHome() + "/Documents/[Korvane] Ulmstead";
const std::string kAuPresetsVendor = sandboxHome() + "/Library/Audio/Presets/[Korvane] Ulmstead";

const ItemStatus kRemoved = ItemStatus::removed();
const ItemStatus kSkipped = ItemStatus::skipped();

class RunUninstallTest : public testing::SandboxedTest {
 protected:
  // Installs `installed`, builds the model, and leaves exactly `ticked` selected.
  UninstallModel& prepare(const std::set<int>& installed, const std::set<int>& ticked) {
    installRows(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files, bridge);
    tick(ticked);
    return *model_;
  }

  UninstallModel& prepareWithRealBridge(const std::set<int>& installed,
                                        const std::set<int>& ticked) {
    installRows(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files, realBridge);
    tick(ticked);
    return *model_;
  }

  std::vector<ItemStatus> statuses() const {
    std::vector<ItemStatus> result;
    for (const auto& item : model_->items())
      result.push_back(item->status());
    return result;
  }

  const std::string& pathOf(int row) const {
    return model_->items().at(static_cast<std::size_t>(row))->paths().front();
  }

  RecordingFileManager files;
  FakeBridge bridge;
  testing::RealBridge realBridge;

 private:
  void tick(const std::set<int>& ticked) {
    for (std::size_t row = 0; row < model_->items().size(); ++row) {
      model_->items()[row]->setSelected(ticked.contains(static_cast<int>(row)));
    }
  }

  std::optional<UninstallModel> model_;
};

TEST_F(RunUninstallTest, NothingTickedTouchesNothingAndSkipsEverything) {
  auto& model = prepare(kAllRows, {});
  model.runUninstall();
  EXPECT_TRUE(files.removals.empty());
  EXPECT_TRUE(bridge.sources.empty()) << "no authorisation is asked for";
  EXPECT_EQ(statuses(), std::vector<ItemStatus>(7, kSkipped));
  EXPECT_TRUE(model.didRun());
  for (int row : kAllRows)
    EXPECT_TRUE(entryExists(pathOf(row))) << row;
}

TEST_F(RunUninstallTest, ATickedItemThatWasNotFoundIsSkipped) {
  auto& model = prepare({4}, {});
  model.items()[5]->setSelected(true);  // not found at launch: never a target
  installRows(sandboxHome(), {5});
  model.runUninstall();
  EXPECT_TRUE(files.removals.empty());
  EXPECT_EQ(model.items()[5]->status(), kSkipped);
  EXPECT_TRUE(entryExists(pathOf(5)));
}

TEST_F(RunUninstallTest, UserLevelTargetsAreRemovedAndTheirEmptiedVendorFoldersPruned) {
  auto& model = prepare(kAllRows, {4, 5, 6});
  writeFile(kSettingsVendor + "/.DS_Store");
  model.runUninstall();

  EXPECT_TRUE(bridge.sources.empty()) << "user-level targets need no authorisation";
  EXPECT_EQ(statuses(), (std::vector<ItemStatus>{kSkipped, kSkipped, kSkipped, kSkipped, kRemoved,
                                                 kRemoved, kRemoved}));
  for (const auto& folder : {kSettingsVendor, kPresetsFolder, kDocumentsVendor, kAuPresetsVendor}) {
    EXPECT_FALSE(entryExists(folder)) << folder;
  }
  EXPECT_TRUE(entryExists(sandboxHome() + "/Documents")) << "only the vendor's folders go";
  for (int row : {0, 1, 2, 3})
    EXPECT_TRUE(entryExists(pathOf(row))) << row;
}

TEST_F(RunUninstallTest, PrivilegedTargetsGoInOneRealBatchAndNotThroughTheFileManager) {
  auto& model = prepareWithRealBridge(kAllRows, {0, 1, 2, 3});
  makeDirs("/Library/Application Support/Avid/Audio/Plug-Ins/Other.aaxplugin");
  model.runUninstall();

  EXPECT_TRUE(files.removals.empty());
  EXPECT_EQ(statuses(), (std::vector<ItemStatus>{kRemoved, kRemoved, kRemoved, kRemoved, kSkipped,
                                                 kSkipped, kSkipped}));
  EXPECT_FALSE(entryExists(kFactoryVendor)) << "emptied vendor folder is pruned";
  EXPECT_TRUE(entryExists("/Library/Application Support/Avid/Audio/Plug-Ins/Other.aaxplugin"));
  for (int row : {4, 5, 6})
    EXPECT_TRUE(entryExists(pathOf(row))) << row;
}

TEST_F(RunUninstallTest, EverythingTickedRemovesTheWholeProductAndNothingElse) {
  auto& model = prepareWithRealBridge(kAllRows, {0, 1, 2, 3, 4, 5, 6});
  writeFile(kFactoryVendor + "/.DS_Store");
  writeFile(kDocumentsVendor + "/.DS_Store");
  writeFile("/Library/Application Support/Korvane Ulmstead Tools/keep.txt");
  writeFile(kAuPresetsVendor + "/Other Plug-in/preset.aupreset");
  writeFile("/Library/Audio/Plug-Ins/VST3/Another.vst3/Contents/x");

  model.runUninstall();

  EXPECT_EQ(statuses(), std::vector<ItemStatus>(7, kRemoved));
  EXPECT_FALSE(model.hadFailures());
  for (int row : kAllRows)
    EXPECT_FALSE(entryExists(pathOf(row))) << row;
  for (const auto& folder : {kFactoryVendor, kSettingsVendor, kPresetsFolder, kDocumentsVendor}) {
    EXPECT_FALSE(entryExists(folder)) << folder;
  }
  EXPECT_TRUE(entryExists("/Library/Application Support/Korvane Ulmstead Tools/keep.txt"));
  EXPECT_TRUE(entryExists(kAuPresetsVendor + "/Other Plug-in/preset.aupreset"));
  EXPECT_TRUE(entryExists("/Library/Audio/Plug-Ins/VST3/Another.vst3/Contents/x"));
}

// What the privileged batch answered, what it had really removed by then, and the statuses of
// the four system components that follow.
TEST_F(RunUninstallTest, PrivilegedStatusesFollowTheBatchAndWhatIsLeftOnDisk) {
  struct Case {
    const char* name;
    ScriptExecution answer;
    std::set<int> removedByBatch;
    std::vector<ItemStatus> expected;
  };
  const ItemStatus someLeft = ItemStatus::error("Some files could not be removed");
  const ItemStatus cancelled = ItemStatus::error("Authorization cancelled");
  const Case cases[] = {
      {"success, all gone",
       {true, std::nullopt},
       {0, 1, 2, 3},
       {kRemoved, kRemoved, kRemoved, kRemoved}},
      {"success, two left", {true, std::nullopt}, {0, 2}, {kRemoved, someLeft, kRemoved, someLeft}},
      {"no script object", {false, std::nullopt}, {}, {someLeft, someLeft, someLeft, someLeft}},
      {"cancelled, even one already gone",
       {true, ScriptErrorReport{-128, "User canceled."}},
       {1},
       {cancelled, cancelled, cancelled, cancelled}},
      {"failed with message",
       {true, ScriptErrorReport{1, "rm: Operation not permitted"}},
       {0, 3},
       {kRemoved, ItemStatus::error("rm: Operation not permitted"),
        ItemStatus::error("rm: Operation not permitted"), kRemoved}},
      {"failed without message",
       {true, ScriptErrorReport{2, std::nullopt}},
       {0, 1, 2},
       {kRemoved, kRemoved, kRemoved, ItemStatus::error("Removal failed (code 2)")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    bridge.sources.clear();
    auto& model = prepare(kAllRows, {0, 1, 2, 3, 4});
    bridge.answer = c.answer;
    bridge.effect = [&] {
      for (int row : c.removedByBatch)
        fs::remove_all(pathOf(row));
    };
    model.runUninstall();

    EXPECT_EQ(bridge.sources.size(), 1u) << "one batch, one authorisation";
    const auto all = statuses();
    EXPECT_EQ(std::vector<ItemStatus>(all.begin(), all.begin() + 4), c.expected);
    EXPECT_EQ(all[4], kRemoved) << "the user-level target keeps its own status";
    EXPECT_EQ(all[5], kSkipped);
    EXPECT_EQ(model.hadFailures(), c.expected != std::vector<ItemStatus>(4, kRemoved));
  }
}

TEST_F(RunUninstallTest, TheBatchScriptNamesOnlySystemPathsWhateverTheHome) {
  auto& model = prepare(kAllRows, {0, 3, 4, 5});
  model.runUninstall();
  ASSERT_EQ(bridge.sources.size(), 1u);
  EXPECT_EQ(bridge.sources[0].find(sandboxHome()), std::string::npos);
  EXPECT_NE(bridge.sources[0].find("Glintwave.vst3"), std::string::npos);
  EXPECT_EQ(bridge.sources[0].find("Glintwave.component"), std::string::npos) << "not ticked";
}

TEST_F(RunUninstallTest, AUserLevelTargetAlreadyGoneIsRemovedAndItsParentsPruned) {
  auto& model = prepare({5}, {5});
  fs::remove_all(pathOf(5));
  model.runUninstall();
  EXPECT_EQ(model.items()[5]->status(), kRemoved);
  EXPECT_FALSE(entryExists(kDocumentsVendor));
  EXPECT_EQ(std::count(files.removals.begin(), files.removals.end(), pathOf(5)), 0);
}

TEST_F(RunUninstallTest, AFailedRemovalAbandonsOnlyThatItem) {
  writeFile(sandboxHome() + "/multi/a");
  writeFile(sandboxHome() + "/multi/b");
  writeFile(sandboxHome() + "/multi/c");
  makeDirs(sandboxHome() + "/multi-parent");
  writeFile(sandboxHome() + "/next/file");
  std::vector<std::shared_ptr<RemovalItem>> items = {
      std::make_shared<RemovalItem>(
          RemovalItem::Definition{.title = "Several paths",
                                  .detail = "",
                                  .paths = {sandboxHome() + "/multi/a", sandboxHome() + "/multi/b",
                                            sandboxHome() + "/multi/c"},
                                  .pruneParents = {sandboxHome() + "/multi-parent"},
                                  .requiresAdmin = false,
                                  .defaultSelected = true},
          PosixFileManager()),
      std::make_shared<RemovalItem>(RemovalItem::Definition{.title = "Next",
                                                            .detail = "",
                                                            .paths = {sandboxHome() + "/next"},
                                                            .requiresAdmin = false,
                                                            .defaultSelected = true},
                                    PosixFileManager()),
  };
  files.failingRemovals = {sandboxHome() + "/multi/b"};
  UninstallModel model(items, files, bridge);
  model.runUninstall();

  EXPECT_EQ(items[0]->status(),
            ItemStatus::error("injected failure for " + sandboxHome() + "/multi/b"));
  EXPECT_FALSE(entryExists(sandboxHome() + "/multi/a"));
  EXPECT_TRUE(entryExists(sandboxHome() + "/multi/c")) << "later paths are not attempted";
  EXPECT_TRUE(entryExists(sandboxHome() + "/multi-parent")) << "parents are not pruned";
  EXPECT_EQ(items[1]->status(), kRemoved) << "the next target is processed";
  EXPECT_TRUE(model.hadFailures());
}

TEST_F(RunUninstallTest, AUserLevelPathThatSurvivesItsRemovalIsReported) {
  auto& model = prepare({4}, {4});
  files.resurrectedRemovals = {pathOf(4)};
  model.runUninstall();
  EXPECT_EQ(model.items()[4]->status(), ItemStatus::error("Could not be fully removed"));
}

TEST_F(RunUninstallTest, VendorFoldersArePrunedOnlyWhenNothingButDsStoreIsLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> leftovers;  // entries left in the settings vendor folder
    bool pruned;
  };
  const Case cases[] = {
      {"only .DS_Store", {".DS_Store"}, true},
      {"empty", {}, true},
      {".DS_Store and a file", {".DS_Store", "Other"}, false},
      {".DS_Store and a hidden file", {".DS_Store", ".hidden"}, false},
      {"a folder named like .DS_Store's neighbour", {".DS_Store.bak"}, false},
      {"a folder named .DS_Store, with someone's file in it", {".DS_Store/notes.txt"}, false},
  };
  for (const auto& c : cases) {
    testing::emptySandbox();
    auto& model = prepare({4}, {4});
    for (const auto& name : c.leftovers)
      writeFile(kSettingsVendor + "/" + name);
    model.runUninstall();
    EXPECT_EQ(model.items()[4]->status(), kRemoved) << c.name;
    EXPECT_EQ(entryExists(kSettingsVendor), !c.pruned) << c.name;
    for (const auto& name : c.leftovers) {
      EXPECT_EQ(entryExists(kSettingsVendor + "/" + name), !c.pruned) << c.name << " " << name;
    }
  }
}

TEST_F(RunUninstallTest, TheSystemPruneLeavesAFolderNamedDsStoreAndItsParentAlone) {
  auto& model = prepareWithRealBridge({3}, {3});
  writeFile(kFactoryVendor + "/.DS_Store/notes.txt");
  model.runUninstall();
  EXPECT_EQ(model.items()[3]->status(), kRemoved);
  EXPECT_TRUE(entryExists(kFactoryVendor + "/.DS_Store/notes.txt"));
}

TEST_F(RunUninstallTest, ADsStoreSwappedForAFolderJustBeforeItsRemovalKeepsItsContent) {
  auto& model = prepare({4}, {4});
  const std::string dsStore = kSettingsVendor + "/.DS_Store";
  writeFile(dsStore);
  files.beforeRemoval = [&](const std::string& path) {
    if (path != dsStore)
      return;
    fs::remove(dsStore);
    writeFile(dsStore + "/notes.txt");
  };
  model.runUninstall();
  EXPECT_EQ(model.items()[4]->status(), kRemoved);
  EXPECT_TRUE(entryExists(dsStore + "/notes.txt")) << "the folder put in its place is kept";
}

TEST_F(RunUninstallTest, APruneParentThatIsAFileOrMissingIsPassedOver) {
  auto& model = prepare({5, 6}, {5, 6});
  fs::remove_all(kAuPresetsVendor);  // the component's parent is gone before the run
  makeDirs(kAuPresetsVendor + "/Glintwave");
  fs::remove_all(kDocumentsVendor);
  writeFile(kDocumentsVendor + "/Presets/Glintwave/x");
  writeFile(kPresetsFolder + "-file");
  model.runUninstall();
  EXPECT_EQ(model.items()[5]->status(), kRemoved);
  EXPECT_EQ(model.items()[6]->status(), kRemoved);
  EXPECT_TRUE(entryExists(kPresetsFolder + "-file"));
}

TEST_F(RunUninstallTest, TheInnerFolderGoesFirstSoTheOuterOneGoesInTheSameRun) {
  auto& model = prepare({5}, {5});
  writeFile(kPresetsFolder + "/.DS_Store");
  writeFile(kDocumentsVendor + "/.DS_Store");
  model.runUninstall();
  EXPECT_FALSE(entryExists(kPresetsFolder));
  EXPECT_FALSE(entryExists(kDocumentsVendor));
  const auto at = [&](const std::string& path) {
    return std::find(files.removals.begin(), files.removals.end(), path) - files.removals.begin();
  };
  EXPECT_LT(at(kPresetsFolder), at(kDocumentsVendor));
}

TEST_F(RunUninstallTest, TheUserLevelPhaseEndsBeforeTheBatchAndDidRunIsSetOnlyAtTheEnd) {
  auto& model = prepare(kAllRows, {0, 1, 2, 3, 4, 5, 6});
  struct Moment {
    bool didRun;
    std::vector<ItemStatus> statuses;
    std::vector<bool> userPathsExist;
  };
  std::optional<Moment> atBatch;
  bridge.effect = [&] {
    Moment moment{.didRun = model.didRun(), .statuses = statuses(), .userPathsExist = {}};
    for (int row : testing::kUserRows)
      moment.userPathsExist.push_back(entryExists(pathOf(row)));
    atBatch = moment;
  };
  model.runUninstall();

  ASSERT_TRUE(atBatch.has_value()) << "the batch ran";
  EXPECT_FALSE(atBatch->didRun) << "didRun is set after the batch, not before";
  EXPECT_EQ(atBatch->userPathsExist, std::vector<bool>(3, false))
      << "the user's components are removed before the batch asks for authorisation";
  const ItemStatus kPending = ItemStatus::pending();
  EXPECT_EQ(atBatch->statuses, (std::vector<ItemStatus>{kPending, kPending, kPending, kPending,
                                                        kRemoved, kRemoved, kRemoved}));
  EXPECT_TRUE(model.didRun());
}

TEST_F(RunUninstallTest, EveryStatusIsAnnouncedAndTheModelAnnouncesTwiceAtTheEnd) {
  auto& model = prepare(kAllRows, {0, 4});
  std::vector<bool> didRunSeen;
  auto onModel = model.changes().subscribe([&] { didRunSeen.push_back(model.didRun()); });
  std::vector<int> itemAnnouncements(7, 0);
  std::vector<Subscription> onItems;
  for (std::size_t row = 0; row < 7; ++row) {
    onItems.push_back(model.items()[row]->changes().subscribe([&, row] {
      ++itemAnnouncements[row];
      EXPECT_EQ(model.items()[row]->status(), ItemStatus::pending())
          << "announced before the change";
    }));
  }
  model.runUninstall();
  EXPECT_EQ(itemAnnouncements, std::vector<int>(7, 1));
  EXPECT_EQ(didRunSeen, (std::vector<bool>{false, true}));
}

// A decoy folder outside the home folder whose names mirror the component's tree, so a removal
// that followed a link at any depth would find something to delete there.
class SymbolicLinkTest : public RunUninstallTest {
 protected:
  static constexpr int kFanOut = 10;
  static constexpr int kFilesPerFolder = 100;

  void SetUp() override {
    RunUninstallTest::SetUp();
    plantDecoy();
  }

  void TearDown() override {
    fs::remove_all(decoy);
    RunUninstallTest::TearDown();
  }

  void plantDecoy() const {
    writeFile(decoy + "/precious.txt", "keep me");
    for (int file = 0; file < kFilesPerFolder; ++file) {
      writeFile(decoy + "/" + fileName(file), "keep me");
      for (int folder = 0; folder < kFanOut; ++folder)
        writeFile(decoy + "/" + folderName(folder) + "/" + fileName(file), "keep me too");
    }
  }

  // Two levels of `kFanOut` folders, each of the lower ones holding `kFilesPerFolder` files.
  static void plantTree(const std::string& root) {
    for (int upper = 0; upper < kFanOut; ++upper) {
      for (int lower = 0; lower < kFanOut; ++lower) {
        const std::string folder = root + "/" + folderName(upper) + "/" + folderName(lower);
        for (int file = 0; file < kFilesPerFolder; ++file)
          writeFile(folder + "/" + fileName(file));
      }
    }
  }

  static std::string folderName(int index) { return "d" + std::to_string(index); }
  static std::string fileName(int index) { return "f" + std::to_string(index); }

  const std::string decoy = "/tmp/decoy";
};

TEST_F(SymbolicLinkTest, AComponentThatIsALinkIsRemovedItselfAndItsTargetKept) {
  for (const std::string& target : {decoy, std::string("/"), sandboxHome()}) {
    SCOPED_TRACE(target);
    testing::emptySandbox();
    makeDirs(kPresetsFolder);
    fs::create_directory_symlink(target, kPresetsFolder + "/Glintwave");
    const testing::TreeSnapshot decoyFiles({decoy});
    auto& model = prepare({}, {5});
    ASSERT_TRUE(model.items()[5]->found()) << "the link's target exists";
    model.items()[5]->setSelected(true);
    model.runUninstall();
    EXPECT_EQ(model.items()[5]->status(), kRemoved);
    EXPECT_FALSE(entryExists(kPresetsFolder + "/Glintwave"));
    EXPECT_EQ(decoyFiles.lost(), std::vector<std::string>{});
    EXPECT_TRUE(entryExists(sandboxHome()));
    EXPECT_TRUE(entryExists("/usr/bin/env"));
  }
}

// Another process keeps moving folders of the tree aside, at both levels, and putting links to
// the decoy in their place while the removal walks the tree. Each repetition is bounded by a
// number of swaps and a time limit.
TEST_F(SymbolicLinkTest, SwappingFoldersForLinksDuringTheRemovalNeverReachesTheDecoy) {
  constexpr int kRepetitions = 30;
  constexpr int kMaxSwaps = 20'000;
  constexpr auto kTimeLimit = std::chrono::seconds(5);
  const testing::TreeSnapshot decoyFiles({decoy});
  ASSERT_EQ(decoyFiles.size(), 2u + kFanOut + kFilesPerFolder * (1 + kFanOut));
  int totalSwaps = 0;
  int swapsDuringRemoval = 0;
  int removedRepetitions = 0;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    SCOPED_TRACE("repetition " + std::to_string(repetition));
    testing::emptySandbox();
    auto& model = prepare({5}, {5});
    const std::string root = pathOf(5);
    plantTree(root);

    std::atomic<bool> removing = false;
    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::atomic<int> swapsWhileRemoving = 0;
    std::thread swapper([&] {
      std::mt19937 random(static_cast<unsigned>(repetition));
      std::uniform_int_distribution<int> pick(0, kFanOut - 1);
      const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
      for (int swap = 0; swap < kMaxSwaps && !stop && std::chrono::steady_clock::now() < deadline;
           ++swap) {
        // An upper folder or one of its lower folders, linked to the decoy or its own mirror.
        const std::string upper = folderName(pick(random));
        std::error_code ignored;
        // Never through a link of its own making: the swapper must not move the decoy's folders.
        const bool deep = swap % 2 == 1 && !fs::is_symlink(root + "/" + upper, ignored);
        const std::string victim =
            root + "/" + upper + (deep ? "/" + folderName(pick(random)) : "");
        fs::rename(victim, victim + ".aside" + std::to_string(swap), ignored);
        fs::create_directory_symlink(deep ? decoy + "/" + upper : decoy, victim, ignored);
        ++swaps;
        if (removing)
          ++swapsWhileRemoving;
      }
    });
    while (swaps == 0)
      std::this_thread::yield();
    removing = true;
    model.runUninstall();
    removing = false;
    stop = true;
    swapper.join();
    totalSwaps += swaps;
    swapsDuringRemoval += swapsWhileRemoving;

    ASSERT_EQ(decoyFiles.lost(), std::vector<std::string>{});
    // The swapper may recreate links after the removal; the status must say so truthfully.
    EXPECT_EQ(model.items()[5]->status() == kRemoved, !entryExists(root));
    removedRepetitions += model.items()[5]->status() == kRemoved ? 1 : 0;
  }
  EXPECT_GT(swapsDuringRemoval, 0) << "the swaps must overlap the removal";
  RecordProperty("repetitions", kRepetitions);
  RecordProperty("swaps", totalSwaps);
  RecordProperty("swapsDuringRemoval", swapsDuringRemoval);
  RecordProperty("removedRepetitions", removedRepetitions);
}

}  // namespace
}  // namespace glintwave
