/*
 * Compares the list that buildCatalog makes for a home folder with a table written out by hand,
 * then checks which rows count as found and which start ticked. The same table gives the tests the
 * paths to create, so the layout on disk and the expectations cannot drift apart. Presence is
 * probed while the catalog is being built, so each test creates its folders first and builds again
 * after a change. The last test swaps in a recording file manager to see which paths were probed.
 */
#include "items/catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/posix_file_manager.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

using testing::makeDirs;
using testing::sandboxHome;

// One row of the catalog. A single `path` is enough because each component here has exactly one
// when the home is usable.
struct Expected {
  std::string title;
  std::string detail;
  std::string path;
  // Order counts, because the lists are compared whole: the inner folder comes before the one that
  // holds it, as with "Presets" and then its vendor folder for the user presets.
  std::vector<std::string> pruneParents;
  bool requiresAdmin;
  // The tick a row starts with if its path exists; a row that is not found starts unticked
  // whatever this says.
  bool selectedWhenFound;
};

// The catalog as users and the file system see it, written out in full for a home of `home`.
std::vector<Expected> expectedCatalog(const std::string& home) {
  // The order of the rows is part of the expectation, since the tests compare by index. `home`
  // goes into the paths unchanged, while the detail keeps its "~": a home of "/home/a" gives the
  // settings the path "/home/a/Library/Application Support/Korvane Ulmstead/Glintwave".
  return {
      {"VST3 plug-in",
       "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3",
       "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3",
       {},
       true,
       true},
      {"Audio Unit (AU)",
       "/Library/Audio/Plug-Ins/Components/Glintwave.component",
       "/Library/Audio/Plug-Ins/Components/Glintwave.component",
       {},
       true,
       true},
      {"AAX plug-in",
       "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin",
       "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin",
       {},
       true,
       true},
      {"Factory presets",
       "/Library/Application Support/[Korvane] Ulmstead/Glintwave",
       "/Library/Application Support/[Korvane] Ulmstead/Glintwave",
       {"/Library/Application Support/[Korvane] Ulmstead"},
       true,
       true},
      {"Settings & license",
       "~/Library/Application Support/Korvane Ulmstead/Glintwave",
       home + "/Library/Application Support/Korvane Ulmstead/Glintwave",
       {home + "/Library/Application Support/Korvane Ulmstead"},
       false,
       true},
      {"User presets",
       "~/Documents/[Korvane] Ulmstead/Presets/Glintwave",
       home + "/Documents/[Korvane] Ulmstead/Presets/Glintwave",
       {home + "/Documents/[Korvane] Ulmstead/Presets", home + "/Documents/[Korvane] Ulmstead"},
       false,
       false},
      {"Audio Unit presets",
       "~/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave",
       home + "/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave",
       {home + "/Library/Audio/Presets/[Korvane] Ulmstead"},
       false,
       false},
  };
}

// The system components sit at fixed places under /Library that no home argument can redirect, so
// the tests need the sandbox rather than a temporary folder.
class CatalogTest : public testing::SandboxedTest {};

TEST_F(CatalogTest, TextsAndPathsMatchTheProductsLayoutExactly) {
  // Only the first home comes from the sandbox; the others need not exist, as texts and paths do
  // not depend on presence. The one ending in a slash must keep it, so its paths contain
  // "[d]//Library".
  for (const std::string& home : {sandboxHome(), std::string("/home/Jane Q Public"),
                                  std::string("/Users/a'b \"c\" [d]/"), std::string("/home/ğüé")}) {
    const auto items = buildCatalog(home, PosixFileManager());
    const auto expected = expectedCatalog(home);
    // Stops the test here on a mismatch, because the loop indexes both lists with the same `i`.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE("home " + home + ", row " + std::to_string(i + 1));
      EXPECT_EQ(items[i]->title(), expected[i].title);
      EXPECT_EQ(items[i]->detail(), expected[i].detail);
      EXPECT_EQ(items[i]->paths(), std::vector<std::string>{expected[i].path});
      EXPECT_EQ(items[i]->pruneParents(), expected[i].pruneParents);
      EXPECT_EQ(items[i]->requiresAdmin(), expected[i].requiresAdmin);
    }
  }
}

TEST_F(CatalogTest, NothingInstalledGivesSevenAbsentUnselectedPendingItems) {
  const auto items = buildCatalog(sandboxHome(), PosixFileManager());
  // Without this count, an empty catalog would pass the loop below unnoticed.
  ASSERT_EQ(items.size(), 7u);
  for (const auto& item : items) {
    EXPECT_FALSE(item->found()) << item->title();
    EXPECT_FALSE(item->selected()) << item->title();
    EXPECT_EQ(item->status(), ItemStatus::pending()) << item->title();
  }
}

TEST_F(CatalogTest, EverythingInstalledTicksAllButTheUsersOwnPresets) {
  // Bare folders are enough, even for the plug-ins: a component is found by the existence of its
  // path, not by its contents.
  for (const auto& entry : expectedCatalog(sandboxHome()))
    makeDirs(entry.path);
  const auto items = buildCatalog(sandboxHome(), PosixFileManager());
  const auto expected = expectedCatalog(sandboxHome());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_TRUE(items[i]->found()) << expected[i].title;
    EXPECT_EQ(items[i]->selected(), expected[i].selectedWhenFound) << expected[i].title;
  }
}

// The settings use the vendor name without brackets, the three preset components use it with them.
// Each folder made first has the spelling that belongs to the other kind.
TEST_F(CatalogTest, OnlyTheExactSpellingOfTheVendorFolderIsFound) {
  const std::string home = sandboxHome();
  // The presets under the plain spelling and the settings under the bracketed one are strangers.
  makeDirs(home + "/Documents/Korvane Ulmstead/Presets/Glintwave");
  makeDirs(home + "/Library/Application Support/[Korvane] Ulmstead/Glintwave");
  makeDirs("/Library/Application Support/Korvane Ulmstead/Glintwave");
  for (const auto& item : buildCatalog(home, PosixFileManager())) {
    EXPECT_FALSE(item->found()) << item->title();
  }

  makeDirs(home + "/Documents/[Korvane] Ulmstead/Presets/Glintwave");
  // A new catalog is needed, since the items built above keep the result of their own probe. The
  // folder with the plain spelling is still there beside the right one.
  const auto items = buildCatalog(home, PosixFileManager());
  EXPECT_TRUE(testing::item(items, "user-presets").found());
  EXPECT_FALSE(testing::item(items, "user-presets").selected()) << "user presets start unticked";
}

TEST_F(CatalogTest, AHomeWithSpacesIsUsedUnchanged) {
  // The double space and the one at the end are deliberate: trimming or collapsing either would
  // lead to another folder, and the settings would come out as not found.
  const std::string home = sandboxHome() + "/with  two spaces ";
  makeDirs(home + "/Library/Application Support/Korvane Ulmstead/Glintwave");
  const auto items = buildCatalog(home, PosixFileManager());
  EXPECT_TRUE(testing::item(items, "settings").found());
  EXPECT_TRUE(testing::item(items, "settings").selected());
  EXPECT_EQ(testing::item(items, "settings").detail(),
            "~/Library/Application Support/Korvane Ulmstead/Glintwave");
}

TEST_F(CatalogTest, WithoutAHomeFolderTheUsersComponentsAreNeverProbedOrFound) {
  // What the user's components would be if an unusable home were joined with their suffixes:
  // places at the root of the file system. They exist here and must not be taken for the user's.
  for (const auto& entry : expectedCatalog(""))
    makeDirs(entry.path);
  // The system paths do not contain the home, so the table for an empty home gives the right four,
  // in catalog order.
  const auto systemPaths = [] {
    std::vector<std::string> paths;
    for (const auto& entry : expectedCatalog(""))
      if (entry.requiresAdmin)
        paths.push_back(entry.path);
    return paths;
  }();

  // Four homes that cannot be used: empty, relative, and the root in two spellings. With "" a
  // plain join would give the settings "/Library/Application Support/Korvane Ulmstead/Glintwave",
  // which exists here.
  for (const std::string home : {"", "relative/home", "/", "//"}) {
    SCOPED_TRACE("home \"" + home + "\"");
    // A new recorder for each home, so that the queries compared below come from this one build.
    testing::RecordingFileManager files;
    const auto items = buildCatalog(home, files);
    const auto expected = expectedCatalog(home);
    ASSERT_EQ(items.size(), expected.size());
    EXPECT_EQ(files.existenceQueries, systemPaths) << "only the system components are probed";
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(expected[i].title);
      EXPECT_EQ(items[i]->title(), expected[i].title);
      // The texts stay complete without a home, so the row still says where the component would
      // be.
      EXPECT_EQ(items[i]->detail(), expected[i].detail);
      if (expected[i].requiresAdmin) {
        EXPECT_TRUE(items[i]->found());
        continue;
      }
      // With no paths and no parents the item names no place at all, so a removal has nothing to
      // act on even if the row were ticked.
      EXPECT_TRUE(items[i]->paths().empty());
      EXPECT_TRUE(items[i]->pruneParents().empty());
      EXPECT_FALSE(items[i]->found());
      EXPECT_FALSE(items[i]->selected());
    }
  }
  // The empty home put the user presets at the root of the file system, outside the sandbox's
  // home, so the test clears that folder itself.
  std::filesystem::remove_all("/Documents");
}

}  // namespace
}  // namespace glintwave
