/*
 * Runs the uninstall model on a sandboxed file tree and checks the statuses, what is left on disk,
 * and what the file manager and the privileged bridge were asked to do. A test installs
 * components, builds the model through the fixture, ticks rows, arms faults or batch effects on
 * the fakes, calls runUninstall() and reads the outcome. The model works through the fixture's own
 * objects, so a fake can be armed after the model is built, but loops over cases must reset what
 * one case leaves in it. User-level targets go through the file manager first, then the privileged
 * ones go in a single script. The link tests add a decoy tree, in one case while a second thread
 * swaps folders for links during the removal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "items/catalog.h"
#include "model/uninstall_model.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/shell_script_bridge.h"
#include "platform/privileged_exit_status.h"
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
using testing::installComponents;
using testing::item;
using testing::kAllComponents;
using testing::kSystemComponents;
using testing::kUserComponents;
using testing::makeDirs;
using testing::perComponent;
using testing::RecordingFileManager;
using testing::sandboxHome;
using testing::writeFile;

// The brackets belong to the folder's name. In a shell pattern they would match one letter out of
// the set, so the script has to quote this path.
const std::string kFactoryVendor = "/Library/Application Support/[Korvane] Ulmstead";
// Unlike the other vendor folders, this one is spelled without brackets, so code that derives one
// vendor path from another would miss it.
const std::string kSettingsVendor = sandboxHome() + "/Library/Application Support/Korvane Ulmstead";
const std::string kPresetsFolder = sandboxHome() + "/Documents/[Korvane] Ulmstead/Presets";
const std::string kDocumentsVendor = sandboxHome() + "/Documents/[Korvane] Ulmstead";
const std::string kAuPresetsVendor = sandboxHome() + "/Library/Audio/Presets/[Korvane] Ulmstead";

const ItemStatus kRemoved = ItemStatus::removed();
const ItemStatus kSkipped = ItemStatus::skipped();

// Each test gets a fresh fixture, but a test that loops over cases reuses it: preparing again
// replaces the model, while the fakes keep their records and armed faults.
class RunUninstallTest : public testing::SandboxedTest {
 protected:
  // Installs `installed`, builds the model, and leaves exactly `ticked` selected.
  UninstallModel& prepare(const std::vector<std::string>& installed,
                          const std::vector<std::string>& ticked) {
    // Installing comes before building the model, because the model decides which components are
    // found when it is built; a component that appears later is not a target.
    installComponents(sandboxHome(), installed);
    // Replaces an earlier model, so item references and paths taken from that one must not be used
    // afterwards.
    model_.emplace(sandboxHome(), files, bridge);
    tick(ticked);
    return *model_;
  }

  // The same steps as prepare(), but the script is run by a real shell, so a test can judge the
  // disk. The fake bridge removes nothing unless its effect does so.
  UninstallModel& prepareWithRealBridge(const std::vector<std::string>& installed,
                                        const std::vector<std::string>& ticked) {
    installComponents(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files, realBridge);
    tick(ticked);
    return *model_;
  }

  // Statuses in the model's row order, which the tests compare with lists laid out in the order of
  // kAllComponents. It can also be called from a bridge effect to see the statuses in the middle
  // of a run.
  std::vector<ItemStatus> statuses() const {
    std::vector<ItemStatus> result;
    for (const auto& item : model_->items())
      result.push_back(item->status());
    return result;
  }

  // Needs a prepared model. The reference points into the current model's item, so copy the string
  // if it has to outlive the next prepare().
  const std::string& pathOf(std::string_view name) const {
    return item(*model_, name).paths().front();
  }

  // Records the removals asked of it, including those made while pruning, and can be armed to
  // fail, to hide a path from examination or to run a hook before a removal.
  RecordingFileManager files;
  FakeBridge bridge;
  testing::RealBridge realBridge;

 private:
  // Sets every row, not just the named ones, so that rows selected by default are cleared as well.
  void tick(const std::vector<std::string>& ticked) {
    for (const auto& component : model_->items())
      component->setSelected(std::ranges::find(ticked, component->name()) != ticked.end());
  }

  // Declared after the file manager and the bridges, so it is destroyed before the objects it
  // works through.
  std::optional<UninstallModel> model_;
};

TEST_F(RunUninstallTest, NothingTickedTouchesNothingAndSkipsEverything) {
  auto& model = prepare(kAllComponents, {});
  model.runUninstall();
  EXPECT_TRUE(files.removals.empty());
  EXPECT_TRUE(bridge.sources.empty()) << "no authorisation is asked for";
  // Skipped is a final status: rows nobody ticked do not stay pending after a run.
  EXPECT_EQ(statuses(), std::vector<ItemStatus>(kAllComponents.size(), kSkipped));
  EXPECT_TRUE(model.didRun());
  for (const auto& name : kAllComponents)
    EXPECT_TRUE(entryExists(pathOf(name))) << name;
}

TEST_F(RunUninstallTest, ATickedItemThatWasNotFoundIsSkipped) {
  auto& model = prepare({"settings"}, {});
  item(model, "user-presets").setSelected(true);  // not found at launch: never a target
  // The files are put there after the model was built, so they exist when the run starts. The skip
  // can then come only from what the model found earlier, not from a fresh look at the disk.
  installComponents(sandboxHome(), {"user-presets"});
  model.runUninstall();
  EXPECT_TRUE(files.removals.empty());
  EXPECT_EQ(item(model, "user-presets").status(), kSkipped);
  EXPECT_TRUE(entryExists(pathOf("user-presets")));
}

TEST_F(RunUninstallTest, UserLevelTargetsAreRemovedAndTheirEmptiedVendorFoldersPruned) {
  auto& model = prepare(kAllComponents, kUserComponents);
  // Only this vendor folder gets a .DS_Store. The other three are left bare, so both ways of
  // counting as empty are covered in one run.
  writeFile(kSettingsVendor + "/.DS_Store");
  model.runUninstall();

  EXPECT_TRUE(bridge.sources.empty()) << "user-level targets need no authorisation";
  // The first status goes to the components named in the list and the second to the rest, here the
  // system components nobody ticked.
  EXPECT_EQ(statuses(), perComponent(kUserComponents, kRemoved, kSkipped));
  for (const auto& folder : {kSettingsVendor, kPresetsFolder, kDocumentsVendor, kAuPresetsVendor}) {
    EXPECT_FALSE(entryExists(folder)) << folder;
  }
  EXPECT_TRUE(entryExists(sandboxHome() + "/Documents")) << "only the vendor's folders go";
  for (const auto& name : kSystemComponents)
    EXPECT_TRUE(entryExists(pathOf(name))) << name;
}

TEST_F(RunUninstallTest, PrivilegedTargetsGoInOneRealBatchAndNotThroughTheFileManager) {
  auto& model = prepareWithRealBridge(kAllComponents, kSystemComponents);
  // A neighbour in a folder that other plug-ins share: the script may remove the component from it
  // but must leave the folder and this entry.
  makeDirs("/Library/Application Support/Avid/Audio/Plug-Ins/Other.aaxplugin");
  model.runUninstall();

  // With no user-level row ticked, an empty record shows that neither the system components nor
  // their vendor folder went through the file manager.
  EXPECT_TRUE(files.removals.empty());
  EXPECT_EQ(statuses(), perComponent(kSystemComponents, kRemoved, kSkipped));
  EXPECT_FALSE(entryExists(kFactoryVendor)) << "emptied vendor folder is pruned";
  EXPECT_TRUE(entryExists("/Library/Application Support/Avid/Audio/Plug-Ins/Other.aaxplugin"));
  for (const auto& name : kUserComponents)
    EXPECT_TRUE(entryExists(pathOf(name))) << name;
}

TEST_F(RunUninstallTest, EverythingTickedRemovesTheWholeProductAndNothingElse) {
  auto& model = prepareWithRealBridge(kAllComponents, kAllComponents);
  writeFile(kFactoryVendor + "/.DS_Store");
  writeFile(kDocumentsVendor + "/.DS_Store");
  // The name begins like a vendor folder's name, so a removal that matched by prefix would take it
  // too.
  writeFile("/Library/Application Support/Korvane Ulmstead Tools/keep.txt");
  // Keeps the Audio Unit presets vendor folder from being empty, which is why that folder is
  // missing from the list of pruned ones below.
  writeFile(kAuPresetsVendor + "/Other Plug-in/preset.aupreset");
  writeFile("/Library/Audio/Plug-Ins/VST3/Another.vst3/Contents/x");

  model.runUninstall();

  EXPECT_EQ(statuses(), std::vector<ItemStatus>(kAllComponents.size(), kRemoved));
  EXPECT_FALSE(model.hadFailures());
  for (const auto& name : kAllComponents)
    EXPECT_FALSE(entryExists(pathOf(name))) << name;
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
  // Each system component ends with `whenGone` when the batch removed it and with `whenLeft`
  // when it is still there.
  struct Case {
    const char* name;
    std::vector<std::string> removedByBatch;
    ItemStatus whenGone;
    ItemStatus whenLeft;
    ScriptExecution answer;
    // Components whose paths the user cannot examine after the batch.
    std::vector<std::string> unseenByUser = {};
  };
  using enum FailureReason;
  const ItemStatus someLeft = ItemStatus::error(filesLeft);
  const ItemStatus cancelled = ItemStatus::error(authorisationCancelled);
  const ItemStatus notPermitted = ItemStatus::error(scriptFailed, "rm: Operation not permitted");
  const ItemStatus refused = ItemStatus::error(scriptRefused);
  const ItemStatus unchecked = ItemStatus::error(notChecked);
  // The two statuses differ where the disk decides and agree where the answer alone does. After a
  // cancelled request "au" is gone, yet it reads as cancelled like the rest. After a failure with
  // a message the disk decides: "vst3" and "factory-presets" are gone and count as removed, while
  // "au" and "aax" carry the message from rm.
  const Case cases[] = {
      {"success, all gone", kSystemComponents, kRemoved, someLeft, {true, std::nullopt}},
      {"success, two left", {"vst3", "aax"}, kRemoved, someLeft, {true, std::nullopt}},
      {"no script object", {}, kRemoved, someLeft, {false, std::nullopt}},
      {"cancelled, even one already gone",
       {"au"},
       cancelled,
       cancelled,
       {true, ScriptErrorReport{-128, "User canceled."}}},
      {"failed with message",
       {"vst3", "factory-presets"},
       kRemoved,
       notPermitted,
       {true, ScriptErrorReport{1, "rm: Operation not permitted"}}},
      {"failed without message",
       {"vst3", "au", "aax"},
       kRemoved,
       ItemStatus::error(scriptFailedSilently, "2"),
       {true, ScriptErrorReport{2, std::nullopt}}},
      {"refused by the helper, and then the user cannot look",
       {},
       refused,
       refused,
       {true, ScriptErrorReport{kHelperRefusedStatus, std::nullopt, FailureReason::scriptRefused}},
       kSystemComponents},
      {"no agent, even one already gone",
       {"aax"},
       ItemStatus::error(noAgent),
       ItemStatus::error(noAgent),
       {true, ScriptErrorReport{kCannotStartStatus, std::nullopt, FailureReason::noAgent}}},
      // Gone or not, the two the user cannot look at are not called removed.
      {"success, and then the user cannot look at the two left",
       {"vst3", "aax"},
       kRemoved,
       unchecked,
       {true, std::nullopt},
       {"au", "factory-presets"}},
      // The helper's reply was due and never came: what the user still sees is left, and
      // nothing else is called removed.
      {"the helper's reply was lost",
       {"vst3", "au"},
       unchecked,
       someLeft,
       {true, std::nullopt, std::nullopt, RootView{}}},
      {"pkexec's own failure, with no kind of its own, after the batch began",
       {"factory-presets"},
       kRemoved,
       ItemStatus::error(couldNotAsk, "Refusing to render service to dead parents."),
       {true, ScriptErrorReport{kCannotStartStatus, "Refusing to render service to dead parents.",
                                FailureReason::couldNotAsk}}},
  };
  auto ticked = kSystemComponents;
  // A user-level target in the same run shows that the batch's answer, whatever it is, does not
  // spill over to rows outside the batch.
  ticked.push_back("settings");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    // The bridge outlives the case, so scripts recorded by earlier cases would break the check for
    // exactly one batch.
    bridge.sources.clear();
    auto& model = prepare(kAllComponents, ticked);
    bridge.answer = c.answer;
    // Runs while the batch is being executed, so the disk changes before the model judges what is
    // left. The lambda refers to this round's case and has to be replaced in the next round.
    bridge.effect = [&] {
      for (const auto& name : c.removedByBatch)
        fs::remove_all(pathOf(name));
      // Hidden only from here on: the model has already found the components and finished the
      // user-level phase, so just the check after the batch is affected.
      for (const auto& name : c.unseenByUser)
        files.unexaminable.insert(pathOf(name));
    };
    model.runUninstall();
    // The set belongs to the fixture; paths left in it would still be hidden when the next case
    // builds its model.
    files.unexaminable.clear();

    EXPECT_EQ(bridge.sources.size(), 1u) << "one batch, one authorisation";
    std::vector<ItemStatus> expected;
    std::vector<ItemStatus> system;
    // Both lists are filled in the same order, so one comparison covers all four components and a
    // mismatch prints them side by side.
    for (const auto& name : kSystemComponents) {
      const bool gone = std::ranges::find(c.removedByBatch, name) != c.removedByBatch.end();
      expected.push_back(gone ? c.whenGone : c.whenLeft);
      system.push_back(item(model, name).status());
    }
    EXPECT_EQ(system, expected);
    EXPECT_EQ(item(model, "settings").status(), kRemoved)
        << "the user-level target keeps its own status";
    EXPECT_EQ(item(model, "user-presets").status(), kSkipped);
    // Skipped rows do not count as failures: "user-presets" is skipped in every case, yet the
    // first case, where all four components went, must report none.
    EXPECT_EQ(model.hadFailures(),
              expected != std::vector<ItemStatus>(kSystemComponents.size(), kRemoved));
  }
}

// What is left after a batch that ended with success is judged where root can see it: root's
// view when the privileged side reports one, the caller's own look otherwise. Whatever either
// side sees is there; only the side that may say so calls it gone; and with no answer from
// either the row says that it could not be checked.
TEST_F(RunUninstallTest, WhatABatchLeftIsJudgedWhereRootCanSeeIt) {
  // Both seesNothing and cannotLook delete the component; cannotLook also makes its path
  // impossible to examine. The file manager then gives no answer, which must not be read as gone.
  enum class User { sees, seesNothing, cannotLook };
  // What root's view says of the component: no view at all, one of the presences, a view that
  // was due and lost (empty), or one that names another component only.
  enum class Root { noView, absent, present, unknown, lost, otherPathsOnly };
  struct Case {
    const char* name;
    User user;
    Root root;
    ItemStatus expected;
  };
  using enum FailureReason;
  // The user's look and root's view are combined. When the user sees the component, filesLeft wins
  // even over root's absent. When root reports present, that wins although the user sees nothing.
  // With root's view absent, the component counts as removed even where the user cannot look.
  // Without a usable answer the result is notChecked.
  const Case cases[] = {
      {"no root view, gone to the user", User::seesNothing, Root::noView, kRemoved},
      {"no root view, the user cannot look", User::cannotLook, Root::noView,
       ItemStatus::error(notChecked)},
      {"no root view, the user sees it", User::sees, Root::noView, ItemStatus::error(filesLeft)},
      {"root saw it gone where the user cannot look", User::cannotLook, Root::absent, kRemoved},
      {"root saw it gone, the user sees it", User::sees, Root::absent,
       ItemStatus::error(filesLeft)},
      {"root sees it, the user does not", User::seesNothing, Root::present,
       ItemStatus::error(filesLeft)},
      {"root could not look", User::seesNothing, Root::unknown, ItemStatus::error(notChecked)},
      {"the reply was lost, gone to the user", User::seesNothing, Root::lost,
       ItemStatus::error(notChecked)},
      {"the reply was lost, the user cannot look", User::cannotLook, Root::lost,
       ItemStatus::error(notChecked)},
      {"the reply names another component only", User::seesNothing, Root::otherPathsOnly,
       ItemStatus::error(notChecked)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    auto& model = prepare({"vst3"}, {"vst3"});
    // A copy, since the effect below and the root views use the path while the model is running.
    const std::string vst3 = pathOf("vst3");
    // An empty optional means that no view was due, so the user's look decides. An optional
    // holding an empty view means that one was due and did not arrive, so the user seeing nothing
    // is not enough to call the component removed.
    std::optional<RootView> view;
    switch (c.root) {
      case Root::noView:
        break;
      case Root::absent:
        view = RootView{{vst3, Presence::absent}};
        break;
      case Root::present:
        view = RootView{{vst3, Presence::present}};
        break;
      case Root::unknown:
        view = RootView{{vst3, Presence::unknown}};
        break;
      case Root::lost:
        view = RootView{};
        break;
      // The view holds an entry, but not for the ticked component. The result must be the same as
      // for a lost reply: a path the view does not mention is not known to be gone.
      case Root::otherPathsOnly:
        view =
            RootView{{"/Library/Audio/Plug-Ins/Components/Glintwave.component", Presence::absent}};
        break;
    }
    bridge.answer = {.compiled = true, .error = std::nullopt, .rootView = view};
    bridge.effect = [&] {
      // In the cases where root reports present, the component is in fact deleted as well, so
      // filesLeft can come only from root's view and not from the disk.
      if (c.user != User::sees)
        fs::remove_all(vst3);
      if (c.user == User::cannotLook)
        files.unexaminable.insert(vst3);
    };
    model.runUninstall();
    files.unexaminable.clear();
    EXPECT_EQ(item(model, "vst3").status(), c.expected) << item(model, "vst3").status().message();
  }
}

TEST_F(RunUninstallTest, TheBatchScriptNamesOnlySystemPathsWhateverTheHome) {
  // Two system rows and two user-level rows are ticked, so the script has to leave out the
  // user-level targets as well as the system rows nobody ticked.
  auto& model = prepare(kAllComponents, {"vst3", "factory-presets", "settings", "user-presets"});
  model.runUninstall();
  ASSERT_EQ(bridge.sources.size(), 1u);
  EXPECT_EQ(bridge.sources[0].find(sandboxHome()), std::string::npos);
  EXPECT_NE(bridge.sources[0].find("Glintwave.vst3"), std::string::npos);
  EXPECT_EQ(bridge.sources[0].find("Glintwave.component"), std::string::npos) << "not ticked";
}

TEST_F(RunUninstallTest, AUserLevelTargetAlreadyGoneIsRemovedAndItsParentsPruned) {
  auto& model = prepare({"user-presets"}, {"user-presets"});
  // Deleted after the model found it, so the row is still a target although its path is gone when
  // the run begins.
  fs::remove_all(pathOf("user-presets"));
  model.runUninstall();
  EXPECT_EQ(item(model, "user-presets").status(), kRemoved);
  EXPECT_FALSE(entryExists(kDocumentsVendor));
  // A path that is already gone is not handed to the file manager, while its emptied parents still
  // are.
  EXPECT_EQ(std::count(files.removals.begin(), files.removals.end(), pathOf("user-presets")), 0);
}

TEST_F(RunUninstallTest, AFailedRemovalAbandonsOnlyThatItem) {
  writeFile(sandboxHome() + "/multi/a");
  writeFile(sandboxHome() + "/multi/b");
  writeFile(sandboxHome() + "/multi/c");
  // Created empty, so it would qualify for pruning; that it survives shows that the failure
  // stopped the item before its prune step.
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
  // The paths are taken in order: a is removed, b fails and gives the item its error, and c is not
  // tried. The items were built with a file manager of their own, so the fault affects just the
  // run.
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
  auto& model = prepare({"settings"}, {"settings"});
  // The removal itself reports no error here. The expected reason therefore depends on the path
  // being looked at again after its removal.
  files.resurrectedRemovals = {pathOf("settings")};
  model.runUninstall();
  EXPECT_EQ(item(model, "settings").status(),
            ItemStatus::error(ItemStatus::Reason::notFullyRemoved));
}

TEST_F(RunUninstallTest, VendorFoldersArePrunedOnlyWhenNothingButDsStoreIsLeft) {
  struct Case {
    const char* name;
    // A name may contain a slash: ".DS_Store/notes.txt" makes .DS_Store a folder with a file in
    // it.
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
    auto& model = prepare({"settings"}, {"settings"});
    for (const auto& name : c.leftovers)
      writeFile(kSettingsVendor + "/" + name);
    model.runUninstall();
    // A vendor folder that has to stay is not a failure of the component, so the status is the
    // same in every case.
    EXPECT_EQ(item(model, "settings").status(), kRemoved) << c.name;
    EXPECT_EQ(entryExists(kSettingsVendor), !c.pruned) << c.name;
    for (const auto& name : c.leftovers) {
      // Where the folder stays, its .DS_Store must stay too. With ".DS_Store" and "Other" both
      // have to survive, so the .DS_Store may not be deleted before it is known that nothing else
      // is there.
      EXPECT_EQ(entryExists(kSettingsVendor + "/" + name), !c.pruned) << c.name << " " << name;
    }
  }
}

TEST_F(RunUninstallTest, TheSystemPruneLeavesAFolderNamedDsStoreAndItsParentAlone) {
  auto& model = prepareWithRealBridge({"factory-presets"}, {"factory-presets"});
  // Here the shell script does the pruning, so the rule that a .DS_Store counts as clutter only
  // when it is a file has to hold there as well as in the user-level code.
  writeFile(kFactoryVendor + "/.DS_Store/notes.txt");
  model.runUninstall();
  EXPECT_EQ(item(model, "factory-presets").status(), kRemoved);
  EXPECT_TRUE(entryExists(kFactoryVendor + "/.DS_Store/notes.txt"));
}

TEST_F(RunUninstallTest, ADsStoreSwappedForAFolderJustBeforeItsRemovalKeepsItsContent) {
  auto& model = prepare({"settings"}, {"settings"});
  const std::string dsStore = kSettingsVendor + "/.DS_Store";
  writeFile(dsStore);
  // The hook runs after the model has decided to prune and just before the file goes, which is the
  // moment when another program could swap it. A recursive removal at this point would delete
  // notes.txt.
  files.beforeRemoval = [&](const std::string& path) {
    // The hook also sees other removals, such as that of the settings themselves; the swap must
    // wait for the .DS_Store.
    if (path != dsStore)
      return;
    fs::remove(dsStore);
    writeFile(dsStore + "/notes.txt");
  };
  model.runUninstall();
  // The vendor folder can no longer be pruned, but the component is gone, so the row still counts
  // as removed.
  EXPECT_EQ(item(model, "settings").status(), kRemoved);
  EXPECT_TRUE(entryExists(dsStore + "/notes.txt")) << "the folder put in its place is kept";
}

TEST_F(RunUninstallTest, APruneParentThatIsAFileOrMissingIsPassedOver) {
  auto& model = prepare({"user-presets", "au-presets"}, {"user-presets", "au-presets"});
  fs::remove_all(kAuPresetsVendor);  // the component's parent is gone before the run
  makeDirs(kAuPresetsVendor + "/Glintwave");
  fs::remove_all(kDocumentsVendor);
  writeFile(kDocumentsVendor + "/Presets/Glintwave/x");
  // This lies next to the Presets folder, not in it, so the vendor folder above is not empty once
  // Presets has gone.
  writeFile(kPresetsFolder + "-file");
  model.runUninstall();
  EXPECT_EQ(item(model, "user-presets").status(), kRemoved);
  EXPECT_EQ(item(model, "au-presets").status(), kRemoved);
  EXPECT_TRUE(entryExists(kPresetsFolder + "-file"));
}

TEST_F(RunUninstallTest, TheInnerFolderGoesFirstSoTheOuterOneGoesInTheSameRun) {
  auto& model = prepare({"user-presets"}, {"user-presets"});
  // Each level has its own .DS_Store. The outer folder also holds the inner one, so it can be
  // pruned only once the inner one has gone.
  writeFile(kPresetsFolder + "/.DS_Store");
  writeFile(kDocumentsVendor + "/.DS_Store");
  model.runUninstall();
  EXPECT_FALSE(entryExists(kPresetsFolder));
  EXPECT_FALSE(entryExists(kDocumentsVendor));
  // The position of a path in the record. A path that was not recorded gives the size of the
  // record, so the comparison below fails if the inner folder was not removed through the file
  // manager.
  const auto at = [&](const std::string& path) {
    return std::find(files.removals.begin(), files.removals.end(), path) - files.removals.begin();
  };
  EXPECT_LT(at(kPresetsFolder), at(kDocumentsVendor));
}

TEST_F(RunUninstallTest, TheUserLevelPhaseEndsBeforeTheBatchAndDidRunIsSetOnlyAtTheEnd) {
  auto& model = prepare(kAllComponents, kAllComponents);
  struct Moment {
    bool didRun;
    std::vector<ItemStatus> statuses;
    std::vector<bool> userPathsExist;
  };
  // Stays empty if the bridge was not called, which the assertion below catches before anything is
  // read from it.
  std::optional<Moment> atBatch;
  bridge.effect = [&] {
    // Copied while the batch runs, because the statuses and didRun change before runUninstall()
    // returns.
    Moment moment{.didRun = model.didRun(), .statuses = statuses(), .userPathsExist = {}};
    for (const auto& name : kUserComponents)
      moment.userPathsExist.push_back(entryExists(pathOf(name)));
    atBatch = moment;
  };
  model.runUninstall();

  ASSERT_TRUE(atBatch.has_value()) << "the batch ran";
  EXPECT_FALSE(atBatch->didRun) << "didRun is set after the batch, not before";
  EXPECT_EQ(atBatch->userPathsExist, std::vector<bool>(kUserComponents.size(), false))
      << "the user's components are removed before the batch asks for authorisation";
  const ItemStatus kPending = ItemStatus::pending();
  // Rows of the batch are still pending at this point: a status is given when the outcome is
  // known, not when the work starts.
  EXPECT_EQ(atBatch->statuses, perComponent(kUserComponents, kRemoved, kPending));
  EXPECT_TRUE(model.didRun());
}

TEST_F(RunUninstallTest, EveryStatusIsAnnouncedAndTheModelAnnouncesTwiceAtTheEnd) {
  auto& model = prepare(kAllComponents, {"vst3", "settings"});
  std::vector<bool> didRunSeen;
  // Subscribed after the rows were ticked, so what is counted comes from the run alone.
  auto onModel = model.changes().subscribe([&] { didRunSeen.push_back(model.didRun()); });
  std::vector<int> itemAnnouncements(kAllComponents.size(), 0);
  std::vector<Subscription> onItems;
  for (std::size_t row = 0; row < model.items().size(); ++row) {
    // The row number is captured by value because the loop has ended by the time the callback
    // runs.
    onItems.push_back(model.items()[row]->changes().subscribe([&, row] {
      ++itemAnnouncements[row];
      EXPECT_EQ(model.items()[row]->status(), ItemStatus::pending())
          << "announced before the change";
    }));
  }
  model.runUninstall();
  // Skipped rows announce once as well, and no row passes through an intermediate status, which
  // would count as a second announcement.
  EXPECT_EQ(itemAnnouncements, std::vector<int>(kAllComponents.size(), 1));
  // The first announcement still sees the old value and the second sees the new one, so a listener
  // that reads didRun when called ends up with the final state.
  EXPECT_EQ(didRunSeen, (std::vector<bool>{false, true}));
}

// A decoy folder outside the home folder whose names mirror the component's tree, so a removal
// that followed a link at any depth would find something to delete there.
class SymbolicLinkTest : public RunUninstallTest {
 protected:
  // The sizes give the walk enough to do for swaps to overlap it: 10 times 10 folders with 100
  // files each make 10,000 files.
  static constexpr int kFanOut = 10;
  static constexpr int kFilesPerFolder = 100;

  void SetUp() override {
    RunUninstallTest::SetUp();
    plantDecoy();
  }

  void TearDown() override {
    // The tests empty the sandbox between rounds and still expect the decoy to be whole, so it
    // needs a removal of its own here.
    fs::remove_all(decoy);
    RunUninstallTest::TearDown();
  }

  void plantDecoy() const {
    writeFile(decoy + "/precious.txt", "keep me");
    for (int file = 0; file < kFilesPerFolder; ++file) {
      writeFile(decoy + "/" + fileName(file), "keep me");
      // The names match at both depths. A link at d3 leads to the decoy, where d5/f0 exists just
      // as in the tree; a link at d3/d5 leads to the decoy's d3, where f0 exists.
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
  // The last two targets are the worst ones: the root of the file system and the home folder that
  // contains the link itself.
  for (const std::string& target : {decoy, std::string("/"), sandboxHome()}) {
    SCOPED_TRACE(target);
    testing::emptySandbox();
    makeDirs(kPresetsFolder);
    fs::create_directory_symlink(target, kPresetsFolder + "/Glintwave");
    const testing::TreeSnapshot decoyFiles({decoy});
    // Nothing is installed; the link made above takes the component's place and has to be there
    // before the model is built.
    auto& model = prepare({}, {"user-presets"});
    ASSERT_TRUE(item(model, "user-presets").found()) << "the link's target exists";
    item(model, "user-presets").setSelected(true);
    model.runUninstall();
    EXPECT_EQ(item(model, "user-presets").status(), kRemoved);
    EXPECT_FALSE(entryExists(kPresetsFolder + "/Glintwave"));
    EXPECT_EQ(decoyFiles.lost(), std::vector<std::string>{});
    EXPECT_TRUE(entryExists(sandboxHome()));
    // Stands for the content of the root folder, which a removal that followed the link to "/"
    // would have reached.
    EXPECT_TRUE(entryExists("/usr/bin/env"));
  }
}

// Another process keeps moving folders of the tree aside, at both levels, and putting links to
// the decoy in their place while the removal walks the tree. Each repetition is bounded by a
// number of swaps and a time limit.
TEST_F(SymbolicLinkTest, SwappingFoldersForLinksDuringTheRemovalNeverReachesTheDecoy) {
  // The time limit applies to each repetition's swapper, so all of them together swap for at most
  // about 30 times 5 seconds, or 150 seconds.
  constexpr int kRepetitions = 30;
  constexpr int kMaxSwaps = 20'000;
  constexpr auto kTimeLimit = std::chrono::seconds(5);
  const testing::TreeSnapshot decoyFiles({decoy});
  // The decoy folder and precious.txt make 2, the folders 10, and the files 100 at the top plus
  // 100 in each of the 10 folders: 2 + 10 + 100 * 11 = 1112. This proves that the snapshot covers
  // the whole decoy before anything is compared with it.
  ASSERT_EQ(decoyFiles.size(), 2u + kFanOut + kFilesPerFolder * (1 + kFanOut));
  int totalSwaps = 0;
  int swapsDuringRemoval = 0;
  int removedRepetitions = 0;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    SCOPED_TRACE("repetition " + std::to_string(repetition));
    testing::emptySandbox();
    auto& model = prepare({"user-presets"}, {"user-presets"});
    const std::string root = pathOf("user-presets");
    plantTree(root);

    // Shared by the two threads, hence atomic. This flag steers nothing; it marks which swaps took
    // place during the removal.
    std::atomic<bool> removing = false;
    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::atomic<int> swapsWhileRemoving = 0;
    std::thread swapper([&] {
      // Seeded with the repetition, so the choice of folders repeats from run to run; how the two
      // threads interleave does not.
      std::mt19937 random(static_cast<unsigned>(repetition));
      std::uniform_int_distribution<int> pick(0, kFanOut - 1);
      const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
      for (int swap = 0; swap < kMaxSwaps && !stop && std::chrono::steady_clock::now() < deadline;
           ++swap) {
        // An upper folder or one of its lower folders, linked to the decoy or its own mirror.
        const std::string upper = folderName(pick(random));
        // Failures are expected here, since the removal may already have deleted the folder or its
        // parent. The swapper then goes on with the next one.
        std::error_code ignored;
        // Never through a link of its own making: the swapper must not move the decoy's folders.
        const bool deep = swap % 2 == 1 && !fs::is_symlink(root + "/" + upper, ignored);
        const std::string victim =
            root + "/" + upper + (deep ? "/" + folderName(pick(random)) : "");
        // The swap number keeps the new names unique. Swap 7 on d3/d5 leaves d3/d5.aside7 and a
        // link d3/d5 to the decoy's d3. The moved folder stays in the tree, so the removal still
        // has to deal with it.
        fs::rename(victim, victim + ".aside" + std::to_string(swap), ignored);
        fs::create_directory_symlink(deep ? decoy + "/" + upper : decoy, victim, ignored);
        ++swaps;
        if (removing)
          ++swapsWhileRemoving;
      }
    });
    // Waits for the first round, so that the removal does not start before the swapper is at work.
    while (swaps == 0)
      std::this_thread::yield();
    removing = true;
    model.runUninstall();
    removing = false;
    stop = true;
    // Joined before the disk is examined and before the locals used by the thread go away. The
    // assertion below may leave the test early, and destroying a thread that was not joined would
    // end the process.
    swapper.join();
    totalSwaps += swaps;
    swapsDuringRemoval += swapsWhileRemoving;

    ASSERT_EQ(decoyFiles.lost(), std::vector<std::string>{});
    // The swapper may recreate links after the removal; the status must say so truthfully.
    EXPECT_EQ(item(model, "user-presets").status() == kRemoved, !entryExists(root));
    // Recorded but not asserted: a repetition in which the swapper got in the way of a complete
    // removal is acceptable as long as the status says so.
    removedRepetitions += item(model, "user-presets").status() == kRemoved ? 1 : 0;
  }
  // Checked over all repetitions, since a single one may finish without an overlap. Without any
  // overlap the test would prove nothing about the race.
  EXPECT_GT(swapsDuringRemoval, 0) << "the swaps must overlap the removal";
  RecordProperty("repetitions", kRepetitions);
  RecordProperty("swaps", totalSwaps);
  RecordProperty("swapsDuringRemoval", swapsDuringRemoval);
  RecordProperty("removedRepetitions", removedRepetitions);
}

}  // namespace
}  // namespace glintwave
