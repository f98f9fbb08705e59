/*
 * Runs uninstalls against a sandboxed home and checks two results together: the freed bytes the
 * model reports and the entries a run leaves in a recording journal. Each test installs
 * components, ticks some and builds the model and its recorder through the fixture's prepare(),
 * then calls runUninstall() and reads back both sides. User-level removals go through the
 * recording file manager, system ones through a scripting bridge that is real or fake. The
 * fixture's files, bridges and journal outlive a single prepare(), so tests that loop over cases
 * reset what the previous case left before preparing again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/removal_journal.h"
#include "items/catalog.h"
#include "model/uninstall_model.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"

namespace glintwave {
namespace {

using testing::FakeBridge;
using testing::installComponents;
using testing::item;
using testing::kAllComponents;
using testing::RecordingFileManager;
using testing::RecordingJournal;
using testing::sandboxHome;
using Entry = RecordingJournal::Entry;

// The two message ids tell a run's entries apart: one kind per component acted on, and one summary
// for the whole run.
constexpr std::string_view kComponentId = RemovalJournal::kComponentMessageId;
constexpr std::string_view kRunId = RemovalJournal::kRunMessageId;

// The window's run, as the user "tester" (uid 1000) who asked for it herself.
const Invocation kUser = {
    .realUid = 1000, .realUser = "tester", .effectiveUid = 1000, .effectiveUser = "tester"};

std::string field(const Entry& entry, const std::string& name) {
  return RecordingJournal::value(entry, name);
}

// Tells an absent field from a present one, which matters where "not known" is recorded by leaving
// the field out rather than by writing 0.
bool hasField(const Entry& entry, const std::string& name) {
  return !RecordingJournal::values(entry, name).empty();
}

// The model over the sandbox's catalog with a journal, the way the window's delegate builds it.
class SizesAndJournalTest : public testing::SandboxedTest {
 protected:
  // Installs, builds, ticks and measures, in that order, and leaves the run to the caller. The
  // returned reference is good only until the next prepare(), which replaces the model in place.
  UninstallModel& prepare(const std::vector<std::string>& installed,
                          const std::vector<std::string>& ticked, bool realBatch = true,
                          const Invocation& invocation = kUser) {
    installComponents(sandboxHome(), installed);
    // Replacing the model first destroys the old one while the recorder it points to still exists;
    // the recorder is replaced after it. The casts give both arms of the conditional the common
    // base type, as the two bridges are different classes.
    model_.emplace(sandboxHome(), files,
                   realBatch ? static_cast<ScriptingBridge&>(realBridge)
                             : static_cast<ScriptingBridge&>(fakeBridge));
    recorder_.emplace(journal, FrontEnd::window, invocation);
    model_->recordRunsIn(&*recorder_);
    // Every component is set one way or the other, so a selection the model starts with cannot
    // leak into a test.
    for (const auto& component : model_->items())
      component->setSelected(std::ranges::find(ticked, component->name()) != ticked.end());
    for (const auto& component : model_->items()) {
      // Measured before the run, while the files are still there. A component that is not found,
      // or whose size cannot be read, gets no key, and a later at() on it throws.
      if (const auto size = files.diskUsage(component->paths()); size && component->found())
        sizesBefore[component->name()] = *size;
    }
    return *model_;
  }

  // The component entries by component name; a component with two entries fails the test.
  std::map<std::string, Entry> componentEntries() const {
    std::map<std::string, Entry> byName;
    for (const auto& entry : journal.withMessageId(kComponentId))
      EXPECT_TRUE(byName.emplace(field(entry, "GLINTWAVE_COMPONENT"), entry).second);
    return byName;
  }

  Entry runEntry() const {
    // EXPECT_EQ does not stop the function, so an empty result has to be handled before front() is
    // reached; the caller then sees an entry without fields.
    const auto runs = journal.withMessageId(kRunId);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? Entry{} : runs.front();
  }

  const RemovalJournal& recorder() const { return *recorder_; }

  RecordingFileManager files;
  FakeBridge fakeBridge;
  testing::RealBridge realBridge;
  RecordingJournal journal;
  std::map<std::string, std::uint64_t> sizesBefore;

 private:
  std::optional<UninstallModel> model_;
  std::optional<RemovalJournal> recorder_;
};

TEST_F(SizesAndJournalTest, AWindowRemovalFreesWhatItMeasuredAndPutsEachComponentOnRecord) {
  auto& model = prepare(kAllComponents, {"vst3", "factory-presets", "settings", "au-presets"});
  model.runUninstall();

  // Freed: the space each removed component took; nothing freed by what stayed.
  std::uint64_t total = 0;
  for (const auto& component : model.items()) {
    const bool removed = component->status() == ItemStatus::removed();
    // Fatal on purpose, because the next line dereferences the optional. Components left alone
    // must report a known 0, not an unknown size.
    ASSERT_TRUE(component->freedBytes()) << component->name();
    EXPECT_EQ(*component->freedBytes(), removed ? sizesBefore.at(component->name()) : 0u)
        << component->name();
    // Without this, a removed component measured at 0 bytes would pass the comparison above while
    // proving nothing.
    EXPECT_GT(sizesBefore.at(component->name()), 0u);
    total += *component->freedBytes();
  }
  EXPECT_EQ(model.freedBytes(), total);

  // One entry per component acted on, none for the three left alone.
  const auto entries = componentEntries();
  EXPECT_EQ(entries.size(), 4u);
  for (const auto& name : {"au", "aax", "user-presets"})
    EXPECT_FALSE(entries.contains(name)) << name;
  const std::string run = recorder().runId();
  for (const auto& [name, entry] : entries) {
    SCOPED_TRACE(name);
    const RemovalItem& component = item(model, name);
    // The path field repeats within one entry, once per path, in the order the component lists
    // them.
    EXPECT_EQ(RecordingJournal::values(entry, "GLINTWAVE_PATH"), component.paths());
    EXPECT_EQ(field(entry, "GLINTWAVE_ACCOUNT"), component.requiresAdmin() ? "system" : "tester");
    EXPECT_EQ(field(entry, "GLINTWAVE_RAN_AS"), component.requiresAdmin() ? "root" : "tester");
    EXPECT_EQ(field(entry, "GLINTWAVE_RAN_AS_UID"), component.requiresAdmin() ? "0" : "1000");
    EXPECT_EQ(field(entry, "GLINTWAVE_OUTCOME"), "removed");
    EXPECT_FALSE(hasField(entry, "GLINTWAVE_CODE"));
    EXPECT_EQ(field(entry, "GLINTWAVE_FREED_BYTES"), std::to_string(sizesBefore.at(name)));
    EXPECT_EQ(field(entry, "GLINTWAVE_FRONT_END"), "window");
    EXPECT_EQ(field(entry, "GLINTWAVE_REQUESTER"), "tester");
    EXPECT_EQ(field(entry, "GLINTWAVE_REQUESTER_UID"), "1000");
    EXPECT_FALSE(hasField(entry, "GLINTWAVE_SUDO_USER"));
    EXPECT_EQ(field(entry, "GLINTWAVE_RUN"), run);
    // Journal priorities follow syslog levels: 5 is notice for a removal that worked, and failed
    // ones are expected at 4, warning.
    EXPECT_EQ(field(entry, "PRIORITY"), "5");
  }
  const Entry summary = runEntry();
  EXPECT_EQ(field(summary, "GLINTWAVE_RUN"), run);
  EXPECT_EQ(field(summary, "GLINTWAVE_OUTCOME"), "success");
  EXPECT_EQ(field(summary, "GLINTWAVE_REMOVED"), "4");
  EXPECT_EQ(field(summary, "GLINTWAVE_FAILED"), "0");
  EXPECT_EQ(field(summary, "GLINTWAVE_FREED_BYTES"), std::to_string(total));
  EXPECT_TRUE(recorder().everyEntryWritten());
}

// How much is known of what a component freed, whatever became of it.
TEST_F(SizesAndJournalTest, WhatWasFreedIsToldOnlyWhereItIsKnown) {
  using enum FailureReason;
  struct Case {
    const char* name;
    // Sets up the failure of the case on the fixture.
    std::function<void(RecordingFileManager&, FakeBridge&, UninstallModel&)> arrange;
    std::string component;
    std::string code;
    // What the component freed: 0 when nothing was removed, nothing when not known.
    std::optional<std::uint64_t> freed;
  };
  const Case cases[] = {
      {"a user-level removal that failed part-way",
       [](RecordingFileManager& files, FakeBridge&, UninstallModel& model) {
         // Only the first path is made to fail. What went before the failure is not measured, so
         // the freed size is unknown rather than 0.
         files.failingRemovals.insert(item(model, "settings").paths().front());
       },
       "settings", "removal-failed", std::nullopt},
      {"a user-level component that came back",
       [](RecordingFileManager& files, FakeBridge&, UninstallModel& model) {
         files.resurrectedRemovals.insert(item(model, "settings").paths().front());
       },
       "settings", "not-fully-removed", std::nullopt},
      {"a cancelled batch removed nothing",
       [](RecordingFileManager&, FakeBridge& bridge, UninstallModel&) {
         // The cancelled prompt means the batch never ran, so 0 is a known figure here, unlike in
         // the other three cases.
         bridge.answer = {.compiled = true, .error = ScriptErrorReport{-128, "Cancelled"}};
       },
       "vst3", "authorisation-cancelled", 0},
      {"a batch that left the component",
       [](RecordingFileManager&, FakeBridge&, UninstallModel&) {}, "vst3", "files-left",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so files, entries, injected failures and the bridge's answer
    // are all put back; otherwise a second run entry, for example, would fail runEntry().
    testing::emptySandbox();
    journal.entries.clear();
    files.failingRemovals.clear();
    files.resurrectedRemovals.clear();
    fakeBridge.answer = {.compiled = true, .error = std::nullopt};
    // The fake batch removes nothing, so a system component stays unless the case says so.
    auto& model = prepare(kAllComponents, {c.component}, false);
    // Has to follow prepare(), since the cases look up paths in the model, and precede the run
    // they are meant to disturb.
    c.arrange(files, fakeBridge, model);
    model.runUninstall();

    EXPECT_EQ(item(model, c.component).freedBytes(), c.freed);
    // One unknown component makes the whole total unknown. With vst3 cancelled the total is 0, as
    // the unticked components add 0 each; with vst3 left behind it is empty.
    EXPECT_EQ(model.freedBytes(), c.freed ? std::optional<std::uint64_t>(0) : std::nullopt);
    const auto entries = componentEntries();
    // Fatal because begin() is dereferenced next. The single entry also shows that unticked
    // components are not recorded.
    ASSERT_EQ(entries.size(), 1u);
    const Entry& entry = entries.begin()->second;
    EXPECT_EQ(field(entry, "GLINTWAVE_OUTCOME"), "failed");
    EXPECT_EQ(field(entry, "GLINTWAVE_CODE"), c.code);
    EXPECT_EQ(field(entry, "GLINTWAVE_REASON"), item(model, c.component).status().message());
    EXPECT_EQ(field(entry, "PRIORITY"), "4");
    EXPECT_EQ(hasField(entry, "GLINTWAVE_FREED_BYTES"), c.freed.has_value());
    if (c.freed) {
      EXPECT_EQ(field(entry, "GLINTWAVE_FREED_BYTES"), std::to_string(*c.freed));
    }
    const Entry summary = runEntry();
    EXPECT_EQ(field(summary, "GLINTWAVE_OUTCOME"), "failure");
    EXPECT_EQ(field(summary, "GLINTWAVE_FAILED"), "1");
    EXPECT_EQ(hasField(summary, "GLINTWAVE_FREED_BYTES"), c.freed.has_value());
  }
}

TEST_F(SizesAndJournalTest, WithoutAJournalTheRemovalIsTheSame) {
  std::vector<ItemStatus> withJournal;
  // The run with a journal must come first: it fills the statuses that the second run is compared
  // with.
  for (const bool running : {true, false}) {
    testing::emptySandbox();
    journal.running = running;
    auto& model = prepare(kAllComponents, {"settings", "user-presets", "vst3"});
    model.runUninstall();
    std::vector<ItemStatus> statuses;
    for (const auto& component : model.items())
      statuses.push_back(component->status());
    if (running)
      withJournal = statuses;
    else
      EXPECT_EQ(statuses, withJournal);
    // The recorder does notice that its entries were not written, yet the removal itself still
    // counts as free of failures.
    EXPECT_EQ(recorder().everyEntryWritten(), running);
    EXPECT_FALSE(model.hadFailures());
  }
}

// Who asked is what the process knows; what sudo and pkexec left in the environment is a claim,
// kept in fields of its own, escaped, and vouched for only when the process is root.
TEST_F(SizesAndJournalTest, ClaimsOfWhoAskedAreKeptApartAndEscaped) {
  struct Case {
    const char* name;
    Invocation invocation;
    std::string claim;
  };
  const Case cases[] = {
      {"a user who sets the variables herself",
       {.realUid = 1000,
        .realUser = "tester",
        .effectiveUid = 1000,
        .effectiveUser = "tester",
        .sudoUser = "ad\x1b[31mmin\nMESSAGE_ID=forged",
        .pkexecUid = "0"},
       "unverified"},
      {"root started by sudo",
       {.realUid = 0,
        .realUser = "root",
        .effectiveUid = 0,
        .effectiveUser = "root",
        .sudoUser = "ad\x1b[31mmin\nMESSAGE_ID=forged",
        .sudoUid = "1000"},
       "vouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::emptySandbox();
    journal.entries.clear();
    auto& model = prepare({"settings"}, {"settings"}, true, c.invocation);
    model.runUninstall();
    // One entry for the single component and one for the run; both must carry the claims.
    ASSERT_EQ(journal.entries.size(), 2u);
    for (const auto& entry : journal.entries) {
      // The escape byte 0x1b becomes the four characters \033, its octal form, and the newline
      // becomes a backslash and an n. The forged text therefore stays inside one value, and the
      // next check finds a single MESSAGE_ID.
      EXPECT_EQ(field(entry, "GLINTWAVE_SUDO_USER"), "ad\\033[31mmin\\nMESSAGE_ID=forged");
      EXPECT_EQ(RecordingJournal::values(entry, "MESSAGE_ID").size(), 1u);
      // A claim the environment did not make reads as an empty string here, as with the sudo uid
      // in the first case.
      EXPECT_EQ(field(entry, "GLINTWAVE_SUDO_UID"), c.invocation.sudoUid.value_or(""));
      EXPECT_EQ(field(entry, "GLINTWAVE_PKEXEC_UID"), c.invocation.pkexecUid.value_or(""));
      // The claim follows the process's own uid, not the variables: uid 1000 with a pkexec uid of
      // "0" stays unverified, while uid 0 is vouched.
      EXPECT_EQ(field(entry, "GLINTWAVE_INVOKER_CLAIM"), c.claim);
      EXPECT_EQ(field(entry, "GLINTWAVE_REQUESTER"), c.invocation.realUser);
      EXPECT_EQ(field(entry, "GLINTWAVE_PROCESS_USER"), c.invocation.effectiveUser);
    }
  }
}

}  // namespace
}  // namespace glintwave
