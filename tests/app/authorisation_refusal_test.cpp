// The exit status of an unauthorised batch is read back from the reasons the core gives its rows.
// These cases make those reasons the way the core makes them (the bridge's own mapping of
// pkexec's and the helper's failures, the removal run's cancellation, the root side's refusal of
// a folder), so a change of wording in the core fails here instead of turning exit status 3 into 1.

#include "app/authorisation_refusal.h"

#include <gtest/gtest.h>

#include "model/uninstall_model.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/shell_script_bridge.h"
#include "platform/untrusted_place.h"
#include "support/fakes.h"
#include "support/files.h"

namespace glintwave {
namespace {

using testing::FakeBridge;
using testing::TempDir;

// The real file system, with every folder on the way trusted: the temp folder the cases build in
// may be anyone's (a sticky /tmp that all may write), and the batch must reach the bridge.
testing::RecordingFileManager trustingFiles() {
  testing::RecordingFileManager files;
  files.trustEveryFolder = true;
  return files;
}

struct BatchCase {
  const char* name;
  ScriptErrorReport report;
  bool refusal;
};

ScriptErrorReport failure(long long number, std::optional<std::string> message) {
  return {number, std::move(message)};
}

std::vector<BatchCase> batchCases() {
  const auto pkexec = [](std::string_view line) {
    return failure(127, launchFailureMessage(PrivilegedLaunch::pkexecShell, 127, line));
  };
  const UntrustedPlace place{UntrustedPlace::Kind::changeableByOthers, "/Library/Audio"};
  return {
      {"dismissed", failure(kUserCancelledErrorNumber, std::nullopt), true},
      {"wrong_password", pkexec("Error executing command as another user: Not authorized"), true},
      {"no_agent", pkexec("Error creating textual authentication agent: no /dev/tty"), true},
      {"no_authority", pkexec("Error getting authority: Could not connect"), true},
      {"inside_a_sandbox", pkexec("pkexec must be setuid root"), true},
      {"helper_refused",
       failure(65, launchFailureMessage(PrivilegedLaunch::pkexecHelper, 65, "refused")), true},
      {"helper_refused_a_folder",
       failure(66, launchFailureMessage(PrivilegedLaunch::pkexecHelper, 66,
                                        place.description() + "\n")),
       true},
      // pkexec failed in a way it has no sentence for: it may have run something.
      {"other_pkexec_failure", pkexec("Error frobnicating: broken"), false},
      // The script itself ran as root and failed.
      {"script_failed", failure(1, "rm: cannot remove '/Library/x': Read-only file system"), false},
  };
}

class AuthorisationRefusalTest : public ::testing::TestWithParam<BatchCase> {};

// One privileged and one user-level component, both present; the bridge answers as the case says.
TEST_P(AuthorisationRefusalTest, ClassifiesTheReasonTheRunGivesThePrivilegedRow) {
  TempDir folder;
  testing::writeFile(folder / "system/Plugin.vst3/file");
  testing::makeDirs(folder / "user/Settings");
  testing::RecordingFileManager files = trustingFiles();
  FakeBridge bridge;
  bridge.answer = {.compiled = true, .error = GetParam().report};
  std::vector<std::shared_ptr<RemovalItem>> items = {
      std::make_shared<RemovalItem>(
          RemovalItem::Definition{.title = "VST3 plug-in",
                                  .detail = "",
                                  .paths = {folder / "system/Plugin.vst3"},
                                  .requiresAdmin = true,
                                  .defaultSelected = true},
          files),
      std::make_shared<RemovalItem>(RemovalItem::Definition{.title = "Settings & license",
                                                            .detail = "",
                                                            .paths = {folder / "user/Settings"},
                                                            .requiresAdmin = false,
                                                            .defaultSelected = true},
                                    files),
  };
  UninstallModel model(items, files, bridge);
  model.runUninstall();
  ASSERT_EQ(bridge.sources.size(), 1u) << "the batch never reached the bridge";

  const RemovalItem& privileged = *model.items()[0];
  ASSERT_TRUE(privileged.status().isError());
  EXPECT_EQ(endedByAuthorisationRefusal(privileged), GetParam().refusal)
      << "reason: " << privileged.status().message();
  EXPECT_FALSE(endedByAuthorisationRefusal(*model.items()[1]));
}

INSTANTIATE_TEST_SUITE_P(Batches, AuthorisationRefusalTest, ::testing::ValuesIn(batchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A user-level row refused for a folder others could change ends with the same words as the root
// side's refusal, yet it says nothing about the administrator's authorisation.
TEST(AuthorisationRefusal, NeverCountsAUserLevelRow) {
  TempDir folder;
  testing::makeDirs(folder / "Settings");
  testing::RecordingFileManager files = trustingFiles();
  RemovalItem item({.title = "Settings & license",
                    .detail = "",
                    .paths = {folder / "Settings"},
                    .requiresAdmin = false,
                    .defaultSelected = true},
                   files);
  const UntrustedPlace place{UntrustedPlace::Kind::changeableByOthers, folder.path()};
  item.setStatus(ItemStatus::error(place.description()));
  EXPECT_TRUE(isAuthorisationRefusalReason(place.description()));
  EXPECT_FALSE(endedByAuthorisationRefusal(item));
}

}  // namespace
}  // namespace glintwave
