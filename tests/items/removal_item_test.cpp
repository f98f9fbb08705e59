/*
 * Checks what a RemovalItem makes of its definition: which paths it probes, when it counts as
 * found or selected, which failure it keeps, and how it announces later assignments. The table
 * tests build a new item per row with definitionFor, on real files in the fixture's temporary
 * folder. The fixture's recording file manager is handed to the items and logs their existence
 * queries, so a test that compares the log has to clear it between rows. Two static assertions
 * settle at compile time which fields a definition may leave out.
 */
#include "items/removal_item.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/files.h"

namespace glintwave {
namespace {

using testing::RecordingFileManager;
using testing::TempDir;
using testing::writeFile;

// Designated initializers must follow the order in which the fields are declared, so reordering
// the definition means reordering them here too.
RemovalItem::Definition definitionFor(std::vector<std::string> paths, bool defaultSelected = true) {
  return {.title = "Title",
          .detail = "Detail",
          .paths = std::move(paths),
          .requiresAdmin = false,
          .defaultSelected = defaultSelected};
}

// Every argument but the prune parents must be stated: a definition that leaves out a flag does not
// compile, so no call site can build an unprivileged, unticked item by forgetting it.
template <typename D>
concept DefinableWithoutFlags = requires {
  D{.title = "", .detail = "", .paths = {}};
};
// Shows that the concept above fails because of the missing flags and nothing else: the same
// initializer with both flags stated does compile.
template <typename D>
concept DefinableWithoutPruneParents = requires {
  D{.title = "", .detail = "", .paths = {}, .requiresAdmin = true, .defaultSelected = false};
};
static_assert(!DefinableWithoutFlags<RemovalItem::Definition>);
static_assert(DefinableWithoutPruneParents<RemovalItem::Definition>);

class RemovalItemTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingFileManager files;
};

TEST_F(RemovalItemTest, ProbeStopsAtTheFirstPathThatExists) {
  writeFile(dir / "first");
  writeFile(dir / "second");
  const std::string nowhere = dir / "nowhere";
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    bool found;
    std::vector<std::string> queried;
  };
  const Case cases[] = {
      {"first exists", {dir / "first", dir / "second"}, true, {dir / "first"}},
      {"only second exists", {nowhere, dir / "second"}, true, {nowhere, dir / "second"}},
      {"none exists", {nowhere, dir / "also-nowhere"}, false, {nowhere, dir / "also-nowhere"}},
      {"empty list", {}, false, {}},
  };
  for (const auto& c : cases) {
    // The rows share one recorder, so the previous row's queries would otherwise be counted
    // against this one.
    files.existenceQueries.clear();
    const RemovalItem item(definitionFor(c.paths), files);
    EXPECT_EQ(item.found(), c.found) << c.name;
    // Compares order and number as well as content: with both files present a query for the second
    // would fail here, although found() would still be right.
    EXPECT_EQ(files.existenceQueries, c.queried) << c.name;
  }
}

TEST_F(RemovalItemTest, PlacesThatCannotBeExaminedCountAsAbsent) {
  writeFile(dir / "file");
  std::filesystem::create_symlink(dir / "missing-target", dir / "dangling");
  // A link that names itself can't be resolved, so looking it up ends in ELOOP.
  std::filesystem::create_symlink(dir / "loop", dir / "loop");
  writeFile(dir / "target");
  std::filesystem::create_symlink(dir / "target", dir / "good-link");
  struct Case {
    const char* name;
    std::string path;
    bool found;
    // The reason the item keeps for the command line; none for a place that is simply absent.
    std::optional<std::errc> unexaminable;
  };
  // ENOENT (the dangling link) and ENOTDIR (a child of a regular file) mean plain absence and
  // leave no reason. ELOOP and the 5000 character name, far over the Linux limit of 255, leave the
  // question open, so the item is not found but keeps the error.
  const Case cases[] = {
      {"dangling link", dir / "dangling", false, std::nullopt},
      {"link loop", dir / "loop", false, std::errc::too_many_symbolic_link_levels},
      {"below a file", dir / "file/child", false, std::nullopt},
      {"name too long", dir / std::string(5000, 'a'), false, std::errc::filename_too_long},
      {"link to an existing file", dir / "good-link", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const RemovalItem item(definitionFor({c.path}), files);
    EXPECT_EQ(item.found(), c.found) << c.name;
    // Stops the test on a mismatch, because the lines below dereference the failure.
    ASSERT_EQ(item.examinationFailure().has_value(), c.unexaminable.has_value()) << c.name;
    if (c.unexaminable) {
      EXPECT_EQ(item.examinationFailure()->code, std::make_error_code(*c.unexaminable)) << c.name;
      EXPECT_TRUE(item.examinationFailure()->message.starts_with("\u201C" + c.path + "\u201D"))
          << item.examinationFailure()->message;
    }
  }
  // A path that cannot be examined does not hide a later one that is there.
  const RemovalItem item(definitionFor({dir / "loop", dir / "file"}), files);
  EXPECT_TRUE(item.found());
  // The loop's error is not reported once a later path is found.
  EXPECT_FALSE(item.examinationFailure());
}

TEST_F(RemovalItemTest, OnlyFoundItemsStartSelectedAndOnlyWhenSelectedByDefault) {
  writeFile(dir / "present");
  struct Case {
    bool present;
    bool defaultSelected;
    bool found;
    bool selected;
  };
  // Selected is the conjunction of the two inputs: an absent item stays unticked even when its
  // definition asks for a tick.
  const Case cases[] = {
      {true, true, true, true},
      {true, false, true, false},
      {false, true, false, false},
      {false, false, false, false},
  };
  for (const auto& c : cases) {
    const RemovalItem item(
        definitionFor({c.present ? dir / "present" : dir / "absent"}, c.defaultSelected), files);
    EXPECT_EQ(item.found(), c.found) << c.present << c.defaultSelected;
    EXPECT_EQ(item.selected(), c.selected) << c.present << c.defaultSelected;
  }
  EXPECT_FALSE(RemovalItem(definitionFor({}, true), files).selected()) << "empty path list";
}

TEST_F(RemovalItemTest, StartsPendingAndKeepsItsArgumentsVerbatim) {
  const RemovalItem item({.title = "T",
                          .detail = "~/x",
                          .paths = {"relative/../path", "~/not-expanded"},
                          .requiresAdmin = true,
                          .defaultSelected = true},
                         files);
  EXPECT_EQ(item.status(), ItemStatus::pending());
  // The ".." is not normalised and the "~" not expanded, so a caller has to pass paths that are
  // ready to use.
  EXPECT_EQ(item.paths(), (std::vector<std::string>{"relative/../path", "~/not-expanded"}));
  EXPECT_TRUE(item.pruneParents().empty()) << "omitted prune parents are empty";
  EXPECT_TRUE(item.requiresAdmin());
}

TEST_F(RemovalItemTest, ItemsBuiltFromIdenticalArgumentsHaveDistinctIds) {
  const RemovalItem a(definitionFor({dir / "x"}), files);
  const RemovalItem b(definitionFor({dir / "x"}), files);
  EXPECT_NE(a.id(), b.id());
  const std::string text = a.id().toString();
  // 32 hex digits and 4 hyphens. The check also guards the indexing below: positions 14 and 19
  // open the third and fourth groups (8+1+4+1 = 14, and 14+4+1 = 19).
  ASSERT_EQ(text.size(), 36u);
  EXPECT_EQ(text[14], '4') << "version 4: " << text;
  // The variant sets the top two bits of this digit to 10, which leaves 8, 9, a or b; the search
  // also demands lower case.
  EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << "RFC 4122 variant: " << text;
}

TEST_F(RemovalItemTest, ObserversHearOfEveryAssignmentBeforeTheValueChanges) {
  writeFile(dir / "present");
  RemovalItem item(definitionFor({dir / "present"}), files);
  // Declared before the subscription, so it outlives the observer that writes to it by reference.
  std::vector<std::pair<bool, ItemStatus>> seen;
  auto subscription =
      item.changes().subscribe([&] { seen.emplace_back(item.selected(), item.status()); });

  item.setSelected(true);  // the value already held still announces
  item.setSelected(false);
  item.setStatus(ItemStatus::error("boom"));

  // The observer reads the item during the announcement, so each pair holds the old values:
  // setSelected(false) is heard while selected is still true, and the error while the status is
  // still pending.
  const std::vector<std::pair<bool, ItemStatus>> expected = {
      {true, ItemStatus::pending()}, {true, ItemStatus::pending()}, {false, ItemStatus::pending()}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(item.selected());
  EXPECT_EQ(item.status(), ItemStatus::error("boom"));
}

}  // namespace
}  // namespace glintwave
