// The exit status of an unauthorised batch is decided on the kind of the privileged row's reason.
// These cases make each kind of a batch's end the way the bridge makes it (its reading of pkexec's
// and the helper's failures, the scripting bridge's number for a dismissed prompt, a failing
// script) and follow it through the removal run and the command line to the exit status and the
// JSON report's code.

#include "items/removal_item.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line_front_end.h"
#include "model/uninstall_model.h"
#include "platform/helper_reply.h"
#include "platform/linux/shell_script_bridge.h"
#include "platform/privileged_exit_status.h"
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
  ExitStatus exit;
  const char* code;
};

void PrintTo(const BatchCase& batch, std::ostream* out) {
  *out << batch.name;
}

// The bridge's report for a privileged run that ended with `status` and `errorOutput` (and the
// helper's reply `output`) before its script ran.
ScriptErrorReport launchReport(PrivilegedLaunch launch, int status, std::string_view errorOutput,
                               std::string_view output = {}) {
  const auto failure = launchFailure(launch, status, errorOutput, output);
  EXPECT_TRUE(failure.has_value()) << errorOutput;
  return failure ? ScriptErrorReport{status, failure->words, failure->kind}
                 : ScriptErrorReport{status, std::nullopt};
}

std::vector<BatchCase> batchCases() {
  using enum PrivilegedLaunch;
  const auto pkexec = [](std::string_view line) {
    return launchReport(pkexecShell, kCannotStartStatus, line);
  };
  const std::string placeReply = formatHelperReply({.place = "/Library/Audio", .paths = {}});
  const auto refused = ExitStatus::notAuthorised;
  const auto failed = ExitStatus::failure;
  return {
      {"dismissed", {kUserCancelledErrorNumber, std::nullopt}, refused, "authorisation-cancelled"},
      {"wrong_password", pkexec("Error executing command as another user: Not authorized"), refused,
       "authorisation-failed"},
      {"no_agent", pkexec("Error creating textual authentication agent: no /dev/tty"), refused,
       "no-authentication-agent"},
      {"no_authority", pkexec("Error getting authority: Could not connect"), refused,
       "no-authority"},
      {"inside_a_sandbox", pkexec("pkexec must be setuid root"), refused, "no-prompt-in-sandbox"},
      {"pkexec_not_installed",
       {kCannotStartStatus, "Could not start /usr/bin/pkexec: No such file or directory",
        FailureReason::pkexecMissing},
       refused,
       "pkexec-missing"},
      {"helper_refused", launchReport(pkexecHelper, kHelperRefusedStatus, "refused"), refused,
       "script-refused"},
      {"helper_refused_a_folder",
       launchReport(pkexecHelper, kHelperUntrustedPlaceStatus, "sentence\n", placeReply), refused,
       "changeable-place"},
      {"helper_could_not_check_a_place",
       launchReport(pkexecHelper, kHelperUncheckablePlaceStatus, "sentence\n", placeReply), refused,
       "uncheckable-place"},
      // pkexec failed in a way it has no kind for: it may have run something.
      {"other_pkexec_failure", pkexec("Error frobnicating: broken"), failed, "could-not-ask"},
      // The script itself ran as root and failed, whatever its words say.
      {"script_failed",
       {1, "rm: cannot remove '/Library/x': Read-only file system"},
       failed,
       "script-failed"},
      {"script_failed_with_the_words_of_a_refusal",
       {1, "Authorization cancelled"},
       failed,
       "script-failed"},
  };
}

class AuthorisationRefusalTest : public ::testing::TestWithParam<BatchCase> {};

// One privileged and one user-level component, both present; the bridge answers as the case says.
TEST_P(AuthorisationRefusalTest, TheKindOfTheBatchsEndDecidesTheExitStatusAndTheCode) {
  TempDir folder;
  testing::writeFile(folder / "system/Plugin.vst3/file");
  testing::makeDirs(folder / "user/Settings");
  testing::RecordingFileManager files = trustingFiles();
  FakeBridge bridge;
  bridge.answer = {.compiled = true, .error = GetParam().report};
  std::vector<std::shared_ptr<RemovalItem>> items = {
      std::make_shared<RemovalItem>(
          RemovalItem::Definition{.name = "vst3",
                                  .title = "VST3 plug-in",
                                  .detail = "",
                                  .paths = {folder / "system/Plugin.vst3"},
                                  .requiresAdmin = true,
                                  .defaultSelected = true},
          files),
      std::make_shared<RemovalItem>(RemovalItem::Definition{.name = "settings",
                                                            .title = "Settings & license",
                                                            .detail = "",
                                                            .paths = {folder / "user/Settings"},
                                                            .requiresAdmin = false,
                                                            .defaultSelected = true},
                                    files),
  };
  UninstallModel model(items, files, bridge);
  std::istringstream input;
  std::ostringstream output, messages;
  CommandLineFrontEnd frontEnd(
      model, nullptr,
      {.input = input, .output = output, .messages = messages, .inputIsTerminal = false});
  const ExitStatus exit =
      frontEnd.run(CommandLine::parse({"--remove", "--all", "--yes", "--json"}));
  ASSERT_EQ(bridge.sources.size(), 1u) << "the batch never reached the bridge";

  const RemovalItem& privileged = *model.items()[0];
  ASSERT_TRUE(privileged.status().isError());
  EXPECT_EQ(exit, GetParam().exit) << "reason: " << privileged.status().message();
  EXPECT_EQ(endedByAuthorisationRefusal(privileged), GetParam().exit == ExitStatus::notAuthorised);
  EXPECT_EQ(model.items()[1]->status(), ItemStatus::removed());
  const std::string json = output.str();
  EXPECT_NE(json.find("\"status\": \"failed\", \"reason\": \"" + privileged.status().message() +
                      "\", \"code\": \"" + GetParam().code + "\", \"size\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"status\": \"removed\", \"reason\": null, \"code\": null, \"size\""),
            std::string::npos)
      << json;
}

INSTANTIATE_TEST_SUITE_P(Batches, AuthorisationRefusalTest, ::testing::ValuesIn(batchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A user-level row refused for a folder others could change has the same kind as the root side's
// refusal, yet it says nothing about the administrator's authorisation.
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
  item.setStatus(ItemStatus::error(ItemStatus::Reason::changeablePlace, folder.path()));
  EXPECT_TRUE(ranNothingAsRoot(item.status().reason()));
  EXPECT_FALSE(endedByAuthorisationRefusal(item));
}

}  // namespace
}  // namespace glintwave
