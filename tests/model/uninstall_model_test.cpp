/*
 * Checks the derived flags, the select-all toggle and the announcements of UninstallModel on a
 * real file manager and a sandboxed home folder. A test names the components to install, and
 * modelWith puts them in place before it builds the model, so that the model meets them on disk.
 * The test then changes items or presses the toggle, and reads back flags, selections or the order
 * in which observers were called. Item changes and model changes are separate channels, and the
 * last tests fix which of them speaks when.
 */
#include "model/uninstall_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/posix_file_manager.h"
#include "support/fakes.h"
#include "support/install.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

using testing::FakeBridge;
using testing::installComponents;
using testing::item;
using testing::kAllComponents;
using testing::perComponent;
using testing::sandboxHome;

class UninstallModelTest : public testing::SandboxedTest {
 protected:
  // The reference points into the optional member: a second call destroys the earlier model, so
  // use one model at a time.
  UninstallModel& modelWith(const std::vector<std::string>& installed) {
    installComponents(sandboxHome(), installed);
    model_.emplace(sandboxHome(), files_, bridge_);
    return *model_;
  }

  // Gives one entry per item in the order of items(), found or not, so that whole rows can be
  // compared.
  static std::vector<bool> selection(const UninstallModel& model) {
    std::vector<bool> selected;
    for (const auto& item : model.items())
      selected.push_back(item->selected());
    return selected;
  }

 private:
  PosixFileManager files_;
  FakeBridge bridge_;
  // Declared after the file manager and the bridge it is built with, so it is destroyed before
  // them.
  std::optional<UninstallModel> model_;
};

// The components that start ticked when found: all but the two kinds of presets in the home folder.
const std::vector<std::string> kTickedWhenFound = {"vst3", "au", "aax", "factory-presets",
                                                   "settings"};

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
    std::vector<std::string> installed;
    Flags flags;
  };
  // With nothing found, allFoundSelected is false rather than vacuously true. With everything
  // installed it is false too, because the two kinds of presets in the home folder start unticked.
  const Case cases[] = {
      {"nothing installed", {}, {false, false, false, false}},
      {"everything installed", kAllComponents, {true, true, false, false}},
      {"only what starts ticked", kTickedWhenFound, {true, true, true, false}},
      {"only the user presets", {"user-presets"}, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    const auto& model = modelWith(c.installed);
    EXPECT_EQ(flagsOf(model), c.flags) << c.name;
    EXPECT_FALSE(model.didRun()) << c.name;
    // The rows share one sandbox: presets left from "everything installed" would be found again in
    // the next row and turn its allFoundSelected false.
    testing::emptySandbox();
  }
}

TEST_F(UninstallModelTest, FlagsAreReadFromTheItemsAtEveryRead) {
  auto& model = modelWith({"user-presets"});
  item(model, "user-presets").setSelected(true);
  EXPECT_TRUE(model.anythingSelected());
  EXPECT_TRUE(model.allFoundSelected());
  // This component is not installed, yet its error counts: hadFailures does not ask whether an
  // item was found, and it falls back to false once the status changes.
  item(model, "aax").setStatus(ItemStatus::error(""));
  EXPECT_TRUE(model.hadFailures()) << "an error with an empty message is still a failure";
  item(model, "aax").setStatus(ItemStatus::skipped());
  EXPECT_FALSE(model.hadFailures());
}

TEST_F(UninstallModelTest, ToggleTicksEverythingFoundThenUnticksIt) {
  auto& model = modelWith(kAllComponents);
  const std::vector<bool> start = perComponent(kTickedWhenFound, true, false);
  ASSERT_EQ(selection(model), start);

  model.toggleSelectAll();
  EXPECT_EQ(selection(model), std::vector<bool>(kAllComponents.size(), true));
  EXPECT_TRUE(model.allFoundSelected());

  // The toggle has two states and no memory: everything found is ticked now, so this press clears
  // it all instead of restoring the mixed selection from the start.
  model.toggleSelectAll();
  EXPECT_EQ(selection(model), std::vector<bool>(kAllComponents.size(), false))
      << "the start selection never returns";
  EXPECT_FALSE(model.anythingSelected());
}

TEST_F(UninstallModelTest, ToggleLeavesItemsThatWereNotFoundAlone) {
  auto& model = modelWith(kTickedWhenFound);
  ASSERT_TRUE(model.allFoundSelected()) << "the absent presets are ignored";
  // Everything found starts ticked, so the presses untick, tick and untick; the odd count is why
  // the final row is all false.
  for (int press = 0; press < 3; ++press) {
    model.toggleSelectAll();
    EXPECT_FALSE(item(model, "user-presets").selected());
    EXPECT_FALSE(item(model, "au-presets").selected());
  }
  EXPECT_EQ(selection(model), std::vector<bool>(kAllComponents.size(), false));
}

TEST_F(UninstallModelTest, ToggleAnnouncesEachFoundItemAndThenTheModelOnce) {
  auto& model = modelWith({"vst3", "settings"});
  std::vector<std::string> heard;
  auto onModel = model.changes().subscribe([&] { heard.push_back("model"); });
  std::vector<Subscription> onItems;
  for (const auto& component : model.items()) {
    // The component is captured by copy, since the loop's reference is gone when the observer
    // runs. The subscriptions go into the outer vector so that they last beyond their iteration.
    onItems.push_back(
        component->changes().subscribe([&, component] { heard.push_back(component->title()); }));
  }

  model.toggleSelectAll();  // both found items are ticked already: they are announced anyway

  // Found items speak in the order of items(), the model speaks last and once, and absent items
  // stay silent.
  EXPECT_EQ(heard, (std::vector<std::string>{item(model, "vst3").title(),
                                             item(model, "settings").title(), "model"}));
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
  auto& model = modelWith(kAllComponents);
  int modelAnnouncements = 0;
  auto subscription = model.changes().subscribe([&] { ++modelAnnouncements; });
  item(model, "user-presets").setSelected(true);
  item(model, "vst3").setStatus(ItemStatus::removed());
  // The flags are read from the items, so they can change without a word from the model; whoever
  // displays them has to listen to the items as well.
  EXPECT_EQ(modelAnnouncements, 0);
}

}  // namespace
}  // namespace glintwave
