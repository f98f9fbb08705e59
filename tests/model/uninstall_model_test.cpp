#include "model/uninstall_model.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/linux/posix_file_manager.h"
#include "support/fakes.h"
#include "support/install.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

using testing::FakeBridge;
using testing::installRows;
using testing::kAllRows;
using testing::sandboxHome;

class UninstallModelTest : public testing::SandboxedTest {
 protected:
  UninstallModel& modelWith(const std::set<int>& installed) {
    installRows(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files_, bridge_);
    return *model_;
  }

  static std::vector<bool> selection(const UninstallModel& model) {
    std::vector<bool> selected;
    for (const auto& item : model.items())
      selected.push_back(item->selected());
    return selected;
  }

 private:
  PosixFileManager files_;
  FakeBridge bridge_;
  std::optional<UninstallModel> model_;
};

struct Flags {
  bool anythingFound;
  bool anythingSelected;
  bool allFoundSelected;
  bool hadFailures;
  bool operator==(const Flags&) const = default;
};

Flags flagsOf(const UninstallModel& model) {
  return {model.anythingFound(), model.anythingSelected(), model.allFoundSelected(),
          model.hadFailures()};
}

TEST_F(UninstallModelTest, DerivedFlagsFollowWhatIsInstalled) {
  struct Case {
    const char* name;
    std::set<int> installed;
    Flags flags;
  };
  const Case cases[] = {
      {"nothing installed", {}, {false, false, false, false}},
      {"everything installed", kAllRows, {true, true, false, false}},
      {"rows 1 to 5 only", {0, 1, 2, 3, 4}, {true, true, true, false}},
      {"only the user presets", {5}, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    const auto& model = modelWith(c.installed);
    EXPECT_EQ(flagsOf(model), c.flags) << c.name;
    EXPECT_FALSE(model.didRun()) << c.name;
    testing::emptySandbox();
  }
}

TEST_F(UninstallModelTest, FlagsAreReadFromTheItemsAtEveryRead) {
  auto& model = modelWith({5});
  model.items()[5]->setSelected(true);
  EXPECT_TRUE(model.anythingSelected());
  EXPECT_TRUE(model.allFoundSelected());
  model.items()[2]->setStatus(ItemStatus::error(""));
  EXPECT_TRUE(model.hadFailures()) << "an error with an empty message is still a failure";
  model.items()[2]->setStatus(ItemStatus::skipped());
  EXPECT_FALSE(model.hadFailures());
}

TEST_F(UninstallModelTest, ToggleTicksEverythingFoundThenUnticksIt) {
  auto& model = modelWith(kAllRows);
  const std::vector<bool> start = {true, true, true, true, true, false, false};
  ASSERT_EQ(selection(model), start);

  model.toggleSelectAll();
  EXPECT_EQ(selection(model), std::vector<bool>(7, true));
  EXPECT_TRUE(model.allFoundSelected());

  model.toggleSelectAll();
  EXPECT_EQ(selection(model), std::vector<bool>(7, false)) << "the start selection never returns";
  EXPECT_FALSE(model.anythingSelected());
}

TEST_F(UninstallModelTest, ToggleLeavesItemsThatWereNotFoundAlone) {
  auto& model = modelWith({0, 1, 2, 3, 4});
  ASSERT_TRUE(model.allFoundSelected()) << "absent rows 6 and 7 are ignored";
  for (int press = 0; press < 3; ++press) {
    model.toggleSelectAll();
    EXPECT_FALSE(model.items()[5]->selected());
    EXPECT_FALSE(model.items()[6]->selected());
  }
  EXPECT_EQ(selection(model), std::vector<bool>({false, false, false, false, false, false, false}));
}

TEST_F(UninstallModelTest, ToggleAnnouncesEachFoundItemAndThenTheModelOnce) {
  auto& model = modelWith({0, 4});
  std::vector<std::string> heard;
  auto onModel = model.changes().subscribe([&] { heard.push_back("model"); });
  std::vector<Subscription> onItems;
  for (const auto& item : model.items()) {
    onItems.push_back(item->changes().subscribe([&, item] { heard.push_back(item->title()); }));
  }

  model.toggleSelectAll();  // both found items are ticked already: they are announced anyway

  EXPECT_EQ(heard, (std::vector<std::string>{"VST3 plug-in", "Settings & license", "model"}));
}

TEST_F(UninstallModelTest, ToggleWithNothingFoundStillAnnouncesOnce) {
  auto& model = modelWith({});
  int modelAnnouncements = 0;
  auto subscription = model.changes().subscribe([&] { ++modelAnnouncements; });
  model.toggleSelectAll();
  EXPECT_EQ(modelAnnouncements, 1);
  EXPECT_FALSE(model.anythingSelected());
}

TEST_F(UninstallModelTest, AnItemsChangeNeverReachesTheModelsObservers) {
  auto& model = modelWith(kAllRows);
  int modelAnnouncements = 0;
  auto subscription = model.changes().subscribe([&] { ++modelAnnouncements; });
  model.items()[5]->setSelected(true);
  model.items()[0]->setStatus(ItemStatus::removed());
  EXPECT_EQ(modelAnnouncements, 0);
}

}  // namespace
}  // namespace glintwave
