/*
 * Checks how a privileged script is started and how its outcome is told back. The first fixture
 * sends real shell scripts through the bridge as root and judges them by the report and by the
 * files they leave. The other cases run no script: they feed statuses and error text to
 * launchFailure, pass replies through formatHelperReply and parseHelperReply, and spoil a small
 * installed layout in one way at a time for installedHelper. Scripts that have something to show
 * write it to the error stream and exit with a non-zero status, because a successful run reports
 * no text.
 */
#include "platform/linux/shell_script_bridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "engine/admin_script.h"
#include "platform/helper_reply.h"
#include "platform/linux/posix_file_manager.h"
#include "platform/linux/posix_process_launcher.h"
#include "platform/linux/proc_own_executable.h"
#include "platform/privileged_exit_status.h"
#include "support/files.h"
#include "support/scoped_environment.h"

namespace glintwave {
namespace {

using testing::ScopedEnvironment;
using testing::TempDir;

// These cases run as root, where the bridge runs /bin/sh directly; the pkexec path is covered
// by the end-to-end test that runs as an ordinary user.
class ShellScriptBridgeTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no script is started when the
  // process is not root.
  void SetUp() override { ASSERT_EQ(::geteuid(), 0u) << "the direct path needs root"; }

  // Wraps the script in the form that execute accepts; the test of a foreign source calls execute
  // directly to leave this wrapping out.
  ScriptExecution run(const std::string& script) {
    return bridge.execute(privilegedSource(script));
  }

  PosixProcessLauncher processes;
  ProcOwnExecutable ownExecutable;
  // Initialised from the two members above, and C++ builds members in declaration order, so both
  // must stay declared before it.
  ShellScriptBridge bridge{processes, ownExecutable};
  TempDir dir;
};

// A script that ends with 0 gives no error, even if it wrote to standard output. A non-zero status
// becomes the number, and the error output becomes the message with white space cut at both ends
// but kept inside: "\n  two\nlines  \n\n" gives "two\nlines", and blanks alone give no message. A
// script killed by a signal reports 128 plus the signal, so KILL gives 137 and TERM 143.
TEST_F(ShellScriptBridgeTest, ExitStatusAndErrorOutputBecomeTheReport) {
  struct Case {
    const char* script;
    // Empty means that success is expected; message is then not looked at.
    std::optional<long long> number;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"true", std::nullopt, std::nullopt},
      {"echo to stdout; exit 0", std::nullopt, std::nullopt},
      {"echo 'rm: cannot remove' >&2; exit 3", 3, "rm: cannot remove"},
      {"printf '\\n  two\\nlines  \\n\\n' >&2; exit 4", 4, "two\nlines"},
      {"exit 1", 1, std::nullopt},
      {"echo '   ' >&2; exit 2", 2, std::nullopt},
      {"exit 126", 126, std::nullopt},  // only pkexec's 126 means a dismissed prompt
      {"kill -KILL $$", 128 + 9, std::nullopt},
      {"echo dying >&2; kill -TERM $$", 128 + 15, "dying"},
  };
  for (const auto& c : cases) {
    const ScriptExecution execution = run(c.script);
    EXPECT_TRUE(execution.compiled) << c.script;
    // A success has no error to look into, so the case ends before the lines below would
    // dereference it.
    if (!c.number) {
      EXPECT_FALSE(execution.error.has_value()) << c.script;
      continue;
    }
    // Ends the whole test and not just this case, because the next two lines read through the
    // optional.
    ASSERT_TRUE(execution.error.has_value()) << c.script;
    EXPECT_EQ(execution.error->number, c.number) << c.script;
    EXPECT_EQ(execution.error->message, c.message) << c.script;
  }
}

TEST_F(ShellScriptBridgeTest, RunsTheScriptItselfWithAFixedSearchPath) {
  // A blank and both kinds of quote in one name: the script creates this very file only if
  // shellQuote keeps the name a single word.
  const std::string marker = dir / "it's \"here\"";
  // The steps are joined with &&, so status 9 and the search path come back only after touch
  // succeeded. The non-zero exit is what brings the text back as a message.
  const auto execution = run("touch " + shellQuote(marker) + " && echo \"$PATH\" >&2 && exit 9");
  EXPECT_TRUE(testing::entryExists(marker));
  ASSERT_TRUE(execution.error.has_value());
  EXPECT_EQ(execution.error->message, "/usr/sbin:/usr/bin:/sbin:/bin");
}

// A source without the wrapping of privilegedSource gives compiled false and no error, unlike a
// script that ran and failed, which has compiled true. The absent marker shows that the touch
// inside the text did not run.
TEST_F(ShellScriptBridgeTest, ASourceOfAnotherFormRunsNothing) {
  const std::string marker = dir / "marker";
  const ScriptExecution execution = bridge.execute("do shell script \"touch " + marker + "\"");
  EXPECT_FALSE(execution.compiled);
  EXPECT_FALSE(execution.error.has_value());
  EXPECT_FALSE(testing::entryExists(marker));
}

TEST_F(ShellScriptBridgeTest, TheShellGetsAFixedEnvironmentAndNothingOfTheCallers) {
  // Values that a caller's session could have, set in this process so that a shell inheriting them
  // would show them in the output of env.
  const ScopedEnvironment callers({{"LANG", "C.UTF-8"},
                                   {"LC_CTYPE", "C.UTF-8"},
                                   {"LANGUAGE", "de"},
                                   {"DISPLAY", ":7"},
                                   {"XAUTHORITY", "/home/tester/.Xauthority"},
                                   {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/bus"},
                                   {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                   {"HOME", "/home/tester"},
                                   {"IFS", "/"}});
  const auto execution = run("env >&2; exit 9");
  ASSERT_TRUE(execution.error.has_value());
  ASSERT_TRUE(execution.error->message.has_value());
  // The shell sets PWD itself; everything else comes from the bridge.
  std::set<std::string> variables;
  // One variable per line, gathered in a set, so the order in which env prints them does not
  // matter.
  std::istringstream lines(*execution.error->message);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("PWD="))
      variables.insert(line);
  }
  // Compared as a whole set: a variable leaking in from the caller fails the test just as a
  // missing one does.
  EXPECT_EQ(variables, (std::set<std::string>{"LC_ALL=C", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"}));
}

// Under a UTF-8 locale GNU grep drops the lines of a listing that are not valid UTF-8, so the
// prune line saw only ".DS_Store" in a folder that holds more, and removed it.
TEST_F(ShellScriptBridgeTest, APruneLineKeepsAFolderWithAnUndecodableNameUnderAUtf8Locale) {
  // LC_ALL overrides LANG, so with both set here the script works on plain bytes only if the
  // bridge puts its own LC_ALL in place.
  const ScopedEnvironment callers({{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
  // Unquoted, the brackets would be a pattern to the shell and the blank would split the name, so
  // the prune line has to quote it.
  const std::string vendor = dir / "[Korvane] Ulmstead";
  testing::writeFile(vendor + "/.DS_Store");
  // The byte e9 opens a multi-byte sequence in UTF-8 and the blank after it cannot continue one,
  // which makes the name invalid.
  testing::writeFile(vendor + "/Caf\xe9 preset");
  const auto folder =
      std::make_shared<RemovalItem>(RemovalItem::Definition{.title = "Vendor folder",
                                                            .detail = "",
                                                            .paths = {},
                                                            .pruneParents = {vendor},
                                                            .requiresAdmin = true,
                                                            .defaultSelected = true},
                                    PosixFileManager());

  const ScriptExecution execution = run(adminScript({folder}));
  EXPECT_FALSE(execution.error.has_value());
  // Keeping the folder is no error, and .DS_Store has to stay too: the prune must not delete it
  // before it knows that nothing else is there.
  EXPECT_TRUE(testing::entryExists(vendor + "/.DS_Store"));
  EXPECT_TRUE(testing::entryExists(vendor + "/Caf\xe9 preset"));
}

// The verdict rests on how the script was started, its status and its texts. An empty result
// leaves the failure to the script, to be reported as its own.
TEST(LaunchFailureTest, PkexecsAndTheHelpersFailuresBecomeKindsAndTheScriptsStayItsOwn) {
  using enum PrivilegedLaunch;
  using enum FailureReason;
  const std::string notAuthorized =
      "Error executing command as another user: Not authorized\n\n"
      "This incident has been reported.\n";
  const std::string noTerminalForAnAgent =
      "Error creating textual authentication agent: Error opening current controlling terminal "
      "for the process (`/dev/tty'): No such device or address\n";
  const std::string noAgentFound =
      "Error executing command as another user: No authentication agent found.\n";
  const std::string noAuthorityFound =
      "Error getting authority: Error initializing authority: Could not connect: No such file or "
      "directory\n";
  const std::string placeReply = formatHelperReply({.place = "/Library/Audio", .paths = {}});
  struct Case {
    PrivilegedLaunch launch;
    int status;
    std::string errorOutput;
    std::optional<LaunchFailure> failure;
    // Carries the helper's reply; rows without one leave it empty.
    std::string output = {};
  };
  // One status reads differently by launch: kHelperRefusedStatus is a refusal from pkexecHelper
  // but the script's own failure under pkexecShell. The wording of pkexec counts where it begins a
  // line, so "rm: Error getting authority" stays with the script. A reply cut off at "place
  // /Library/Au" leaves the place empty instead of giving a shortened path.
  const Case cases[] = {
      {pkexecShell, kCannotStartStatus, notAuthorized, LaunchFailure{authorisationFailed, {}}},
      {pkexecHelper, kCannotStartStatus, notAuthorized, LaunchFailure{authorisationFailed, {}}},
      {pkexecHelper, kCannotStartStatus, noTerminalForAnAgent, LaunchFailure{noAgent, {}}},
      {pkexecShell, kCannotStartStatus, noTerminalForAnAgent + noAgentFound,
       LaunchFailure{noAgent, {}}},
      {pkexecHelper, kCannotStartStatus, noAgentFound, LaunchFailure{noAgent, {}}},
      {pkexecShell, kCannotStartStatus, noAuthorityFound, LaunchFailure{noAuthority, {}}},
      {pkexecHelper, kHelperRefusedStatus, "remove-system-components: refused: ...\n",
       LaunchFailure{scriptRefused, {}}},
      // Where no process may gain privileges (no_new_privs), pkexec's setuid bit means nothing.
      {pkexecShell, kCannotStartStatus, "pkexec must be setuid root\n",
       LaunchFailure{noPromptInSandbox, {}}},
      {pkexecHelper, kCannotStartStatus, "pkexec must be setuid root\n",
       LaunchFailure{noPromptInSandbox, {}}},
      // pkexec's other failures: pkexec's own words go with the kind.
      {pkexecShell, kCannotStartStatus, "Refusing to render service to dead parents.\n",
       LaunchFailure{couldNotAsk, "Refusing to render service to dead parents."}},
      {pkexecHelper, kCannotStartStatus,
       "Cannot run program /usr/libexec/x: No such file or directory\n",
       LaunchFailure{couldNotAsk, "Cannot run program /usr/libexec/x: No such file or directory"}},
      // The helper names the place it refused in its reply; its sentence is for a person.
      {pkexecHelper, kHelperUntrustedPlaceStatus,
       "\u201C/Library/Audio\u201D can be changed by other users; nothing was removed\n",
       LaunchFailure{changeablePlace, "/Library/Audio"}, placeReply},
      {pkexecHelper, kHelperUncheckablePlaceStatus,
       "\u201C/Library/Audio\u201D cannot be checked; nothing was removed\n",
       LaunchFailure{uncheckablePlace, "/Library/Audio"}, placeReply},
      // A refusal whose reply was lost keeps its kind, without the place.
      {pkexecHelper, kHelperUntrustedPlaceStatus, "", LaunchFailure{changeablePlace, {}},
       "glintwave-helper-reply 1\nplace /Library/Au"},
      {pkexecShell, kHelperUntrustedPlaceStatus, "rm: cannot remove\n", std::nullopt},
      // The script's own failures: the status is not pkexec's, the text is not one of its lines,
      // or no pkexec ran at all.
      {pkexecShell, kHelperRefusedStatus, "rm: cannot remove\n", std::nullopt},
      {pkexecHelper, 1, notAuthorized, std::nullopt},
      {pkexecHelper, kCannotStartStatus, "sh: 1: ls: not found\n", std::nullopt},
      {pkexecShell, kCannotStartStatus, "rm: Error getting authority: \n", std::nullopt},
      {pkexecShell, kCannotStartStatus,
       "x Error executing command as another user: Not authorized\n", std::nullopt},
      {direct, kCannotStartStatus, notAuthorized, std::nullopt},
      {direct, kHelperRefusedStatus, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launchFailure(c.launch, c.status, c.errorOutput, c.output), c.failure)
        << static_cast<int>(c.launch) << " " << c.status << " " << c.errorOutput;
  }
}

// The helper's reply: what it writes, the bridge reads back, byte for byte, and anything that is
// not one whole reply is no reply, so that a lost or garbled one never reads as "gone".
TEST(HelperReplyTest, AReplyReadsBackAndAnythingElseIsNoReply) {
  // The last path holds a line feed, a percent sign and two control bytes, which a format made of
  // lines cannot carry raw.
  const HelperReply reply{
      .place = std::nullopt,
      .paths = {{"/Library/Audio/Plug-Ins/VST3/Glintwave.vst3", Presence::absent},
                {"/Library/Application Support/[Korvane] Ulmstead/Glintwave", Presence::present},
                {"/Library/odd\nname 100%\x7f\x01", Presence::unknown}}};
  const std::string text = formatHelperReply(reply);
  EXPECT_EQ(parseHelperReply(text), reply);
  EXPECT_EQ(text.find("odd\n"), std::string::npos) << "a line feed in a path is escaped";
  const HelperReply refused{.place = "/Library/Audio", .paths = {}};
  EXPECT_EQ(parseHelperReply(formatHelperReply(refused)), refused);
  // Fixes the format itself, since a round trip alone would still pass if writer and reader
  // changed together.
  EXPECT_EQ(formatHelperReply(refused), "glintwave-helper-reply 1\nplace /Library/Audio\nend\n");

  const std::string head = "glintwave-helper-reply 1\n";
  // A whole reply runs from the exact first line to "end" and its line feed, with nothing before
  // or after. In between, an unknown word, a relative or repeated path, a second place or a raw
  // control character spoils it. So does an escape that is incomplete or not needed: %41 is a
  // plain A.
  const std::string garbled[] = {
      "",
      head,
      text.substr(0, text.size() - 1),
      text.substr(0, text.size() / 2),
      text + "absent /Library/x\n",
      "glintwave-helper-reply 2\nend\n",
      head + "gone /Library/x\nend\n",
      head + "absent Library/x\nend\n",
      head + "absent /Library/x\nabsent /Library/x\nend\n",
      head + "absent /Library/%0\nend\n",
      head + "absent /Library/%41\nend\n",
      head + "absent /Library/a\tb\nend\n",
      head + "absent\nend\n",
      head + "place /a\nplace /b\nend\n",
      "sh: noise\n" + text,
  };
  for (const auto& g : garbled)
    EXPECT_EQ(parseHelperReply(g), std::nullopt) << g;
}

// A layout like the installed one, inside a temp folder: the program in bin/, the helper in
// libexec/glintwave-uninstaller/, and a policy that names the helper.
class InstalledHelperTest : public ::testing::Test {
 protected:
  // Builds the layout that installedHelper accepts. The test also calls it before each case, so it
  // has to restore whatever a case changed, and it sets the modes outright because the umask could
  // narrow those of new files.
  void SetUp() override {
    ASSERT_EQ(::geteuid(), 0u) << "the files must belong to root";
    testing::writeFile(program);
    testing::writeFile(helper, "#!/bin/sh\n");
    ::chmod(helper.c_str(), 0755);
    ::chmod(helperFolder.c_str(), 0755);
    testing::writeFile(policy, policyNaming(helper));
  }

  // This annotation is where polkit policies name the program that an action covers. The path goes
  // in without XML escaping, so it must not hold markup characters.
  static std::string policyNaming(const std::string& path) {
    return "<policyconfig>\n  <action id=\"x\">\n    <annotate "
           "key=\"org.freedesktop.policykit.exec.path\">" +
           path + "</annotate>\n  </action>\n</policyconfig>\n";
  }

  // The names below are built from this folder, and helper from helperFolder, so the order of
  // these members matters.
  TempDir dir;
  const std::string program = dir / "prefix/bin/glintwave-uninstaller";
  const std::string helperFolder = dir / "prefix/libexec/glintwave-uninstaller";
  const std::string helper = helperFolder + "/remove-system-components";
  const std::string policy = dir / "actions/com.korvaneulmstead.GlintwaveUninstaller.policy";
};

TEST_F(InstalledHelperTest, TheHelperIsUsedOnlyWhenRootOwnsItAndThePolicyNamesIt) {
  // The unspoiled layout has to be accepted first; otherwise the refusals below would prove
  // nothing about what each case spoils.
  EXPECT_EQ(installedHelper(program, policy), helper);

  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"no helper", [&] { std::filesystem::remove(helper); }},
      {"group may write the helper", [&] { ::chmod(helper.c_str(), 0775); }},
      {"others may write the helper", [&] { ::chmod(helper.c_str(), 0757); }},
      {"helper belongs to a user", [&] { ASSERT_EQ(::chown(helper.c_str(), 65534, 65534), 0); }},
      {"others may write its folder", [&] { ::chmod(helperFolder.c_str(), 0777); }},
      {"its folder belongs to a user",
       [&] { ASSERT_EQ(::chown(helperFolder.c_str(), 65534, 65534), 0); }},
      {"helper is a link to a good file",
       [&] {
         // The link leads to the same file with its good owner and mode, so being a link is the
         // one thing left to refuse.
         std::filesystem::rename(helper, dir / "real-helper");
         std::filesystem::create_symlink(dir / "real-helper", helper);
       }},
      {"helper is a folder",
       [&] {
         std::filesystem::remove(helper);
         testing::makeDirs(helper);
       }},
      {"no policy", [&] { std::filesystem::remove(policy); }},
      {"policy names another helper",
       [&] { testing::writeFile(policy, policyNaming("/usr/libexec/glintwave-uninstaller/x")); }},
      {"policy names the helper's folder",
       [&] { testing::writeFile(policy, policyNaming(helperFolder)); }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.spoil();
    EXPECT_EQ(installedHelper(program, policy), std::nullopt) << c.name;
    // Clears away a link, a folder or a changed owner, which SetUp would otherwise write through
    // or trip over in the next round. The policy needs no removal because SetUp writes it anew.
    std::filesystem::remove_all(dir / "prefix/libexec");
    std::filesystem::remove(dir / "real-helper");
  }
  EXPECT_EQ(installedHelper("", policy), std::nullopt);
}

}  // namespace
}  // namespace glintwave
