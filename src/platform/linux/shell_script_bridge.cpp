#include "platform/linux/shell_script_bridge.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/helper_reply.h"
#include "platform/privileged_exit_status.h"
#include "platform/privileged_helper.h"

namespace glintwave {

namespace {

constexpr std::string_view kPrefix = "do shell script \"";
constexpr std::string_view kSuffix = "\" with administrator privileges";

constexpr const char* kShell = "/bin/sh";
constexpr const char* kPkexec = "/usr/bin/pkexec";

// How a line of pkexec's error output is recognised: whole, or by its start, which is followed by
// a reason that varies.
enum class LineMatch { whole, start };

// pkexec's own lines on its error output (polkit 122) for the failures that happen before the
// program runs, all with its exit status 127, and the kind of each.
struct PkexecFailure {
  std::string_view line;
  LineMatch match;
  FailureReason kind;
};

constexpr PkexecFailure kPkexecFailures[] = {
    {"Error executing command as another user: Not authorized", LineMatch::whole,
     FailureReason::authorisationFailed},
    {"Error executing command as another user: No authentication agent found.", LineMatch::whole,
     FailureReason::noAgent},
    // With no agent in the session pkexec tries one of its own on the controlling terminal,
    // which a program started from the desktop does not have.
    {"Error creating textual authentication agent: ", LineMatch::start, FailureReason::noAgent},
    {"Error registering local authentication agent: ", LineMatch::start, FailureReason::noAgent},
    {"Error getting authority: ", LineMatch::start, FailureReason::noAuthority},
    // The setuid bit means nothing to a process that may gain no privileges (no_new_privs), as in
    // Flatpak, bubblewrap and many containers.
    {"pkexec must be setuid root", LineMatch::whole, FailureReason::noPromptInSandbox},
};

// How pkexec's own lines on its error output begin (polkit 122), for the failures that have no
// kind above. A script's lines name their command first ("rm: ...", "sh: 1: ...").
constexpr std::string_view kPkexecLineStarts[] = {"Error ", "Cannot ", "pkexec ", "Refusing ",
                                                  "The value for "};

bool isPkexecLine(std::string_view line) {
  return std::ranges::any_of(kPkexecLineStarts,
                             [line](std::string_view start) { return line.starts_with(start); });
}

// The lines of a text, without their line feeds.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::optional<FailureReason> pkexecFailureKind(std::string_view line) {
  for (const auto& failure : kPkexecFailures) {
    const bool matches =
        failure.match == LineMatch::whole ? line == failure.line : line.starts_with(failure.line);
    if (matches)
      return failure.kind;
  }
  return std::nullopt;
}

std::string trimmed(std::string text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  while (!text.empty() && isSpace(text.back()))
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && isSpace(text[start]))
    ++start;
  return text.substr(start);
}

std::optional<std::string> messageOrNothing(std::string text) {
  text = trimmed(std::move(text));
  if (text.empty())
    return std::nullopt;
  return text;
}

// The command that runs the script with root rights, and how it gets them.
struct PrivilegedCommand {
  PrivilegedLaunch launch;
  std::vector<std::string> arguments;
};

PrivilegedCommand privilegedCommand(std::string script, const OwnExecutable& ownExecutable) {
  if (::geteuid() == 0)
    return {PrivilegedLaunch::direct, {kShell, "-c", std::move(script)}};
  // A program whose own file is unknown has no installed helper beside it.
  const auto program = ownExecutable.path();
  if (auto helper =
          program ? installedHelper(*program, std::string(kHelperPolicyPath)) : std::nullopt)
    return {PrivilegedLaunch::pkexecHelper, {kPkexec, std::move(*helper), std::move(script)}};
  return {PrivilegedLaunch::pkexecShell, {kPkexec, kShell, "-c", std::move(script)}};
}

ScriptErrorReport startFailure(const PrivilegedCommand& command, const Failure& failure) {
  if (command.launch != PrivilegedLaunch::direct &&
      failure.code == std::errc::no_such_file_or_directory)
    return {kCannotStartStatus, failure.message, FailureReason::pkexecMissing};
  return {kCannotStartStatus, failure.message, FailureReason::scriptFailed};
}

// Root's view of what the script left, from the helper's reply: an empty view when the reply was
// lost or garbled, since the helper always replies after it ran the script; nothing when no
// helper ran it, and the caller looks itself.
std::optional<RootView> rootViewFrom(PrivilegedLaunch launch, std::string_view output) {
  if (launch != PrivilegedLaunch::pkexecHelper)
    return std::nullopt;
  auto reply = parseHelperReply(output);
  return reply ? std::move(reply->paths) : RootView{};
}

// Whether the entry at `path` is of the given kind (S_IFREG, S_IFDIR), itself and not through a
// link, belongs to root, and may be written by root alone.
bool rootOwnedAndRootWritable(const std::string& path, mode_t kind) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0)
    return false;
  return (info.st_mode & S_IFMT) == kind && info.st_uid == 0 &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool policyNamesHelper(const std::string& policyPath, const std::string& helper) {
  std::ifstream policy(policyPath, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(policy), std::istreambuf_iterator<char>()};
  const std::string annotation = std::string(kExecPathAnnotation) + helper + "</annotate>";
  return text.find(annotation) != std::string::npos;
}

}  // namespace

std::optional<std::string> parsePrivilegedSource(std::string_view source) {
  if (source.size() < kPrefix.size() + kSuffix.size() || !source.starts_with(kPrefix) ||
      !source.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view literal =
      source.substr(kPrefix.size(), source.size() - kPrefix.size() - kSuffix.size());
  std::string script;
  script.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '"')
      return std::nullopt;
    if (c != '\\') {
      script += c;
      continue;
    }
    if (i + 1 == literal.size())
      return std::nullopt;
    const char escaped = literal[++i];
    if (escaped != '\\' && escaped != '"')
      return std::nullopt;
    script += escaped;
  }
  return script;
}

std::optional<std::string> installedHelper(const std::string& programPath,
                                           const std::string& policyPath) {
  if (programPath.empty())
    return std::nullopt;
  const std::filesystem::path helper =
      (std::filesystem::path(programPath).parent_path() / kHelperFromProgramFolder)
          .lexically_normal();
  if (!rootOwnedAndRootWritable(helper, S_IFREG) ||
      !rootOwnedAndRootWritable(helper.parent_path(), S_IFDIR) ||
      !policyNamesHelper(policyPath, helper)) {
    return std::nullopt;
  }
  return helper.string();
}

std::optional<LaunchFailure> launchFailure(PrivilegedLaunch launch, int exitStatus,
                                           std::string_view errorOutput, std::string_view output) {
  if (launch == PrivilegedLaunch::direct)
    return std::nullopt;
  if (launch == PrivilegedLaunch::pkexecHelper && exitStatus == kHelperRefusedStatus)
    return LaunchFailure{FailureReason::scriptRefused, std::nullopt};
  // The helper names the place it refused in its reply.
  if (launch == PrivilegedLaunch::pkexecHelper &&
      (exitStatus == kHelperUntrustedPlaceStatus || exitStatus == kHelperUncheckablePlaceStatus ||
       exitStatus == kHelperMountInsideStatus)) {
    const auto reply = parseHelperReply(output);
    const FailureReason kind =
        exitStatus == kHelperUntrustedPlaceStatus ? FailureReason::changeablePlace
        : exitStatus == kHelperMountInsideStatus  ? FailureReason::mountInside
                                                  : FailureReason::uncheckablePlace;
    return LaunchFailure{kind, reply ? reply->place : std::nullopt};
  }
  if (exitStatus != kCannotStartStatus)
    return std::nullopt;
  const auto lines = linesOf(errorOutput);
  for (const auto line : lines) {
    if (const auto kind = pkexecFailureKind(line))
      return LaunchFailure{*kind, std::nullopt};
  }
  // A failure of pkexec that has no kind of its own: pkexec's own words go with it, for whoever
  // needs the detail.
  const auto pkexecLine = std::ranges::find_if(lines, isPkexecLine);
  if (pkexecLine == lines.end())
    return std::nullopt;
  return LaunchFailure{FailureReason::couldNotAsk, std::string(*pkexecLine)};
}

ScriptExecution ShellScriptBridge::execute(const std::string& source) {
  auto script = parsePrivilegedSource(source);
  if (!script)
    return {.compiled = false, .error = std::nullopt};

  const PrivilegedCommand command = privilegedCommand(std::move(*script), ownExecutable_);
  // pkexec keeps LC_ALL for the program it runs and sets nothing of the caller's, and with it its
  // own texts stay the untranslated ones that launchFailure reads.
  const auto finished = processes_.run(command.arguments, kPrivilegedShellEnvironment);
  if (!finished)
    return {.compiled = true, .error = startFailure(command, finished.failure())};

  const auto rootView = [&] { return rootViewFrom(command.launch, finished->output); };
  if (WIFEXITED(finished->status)) {
    const int code = WEXITSTATUS(finished->status);
    if (code == 0) {
      return {.compiled = true,
              .error = std::nullopt,
              .errorOutput = messageOrNothing(finished->errorOutput),
              .rootView = rootView()};
    }
    if (command.launch != PrivilegedLaunch::direct && code == kPkexecDismissedStatus) {
      return {.compiled = true,
              .error = ScriptErrorReport{kUserCancelledErrorNumber, std::nullopt,
                                         FailureReason::authorisationCancelled}};
    }
    if (auto failure =
            launchFailure(command.launch, code, finished->errorOutput, finished->output)) {
      // A failure of pkexec with no kind of its own may come after pkexec started the program,
      // whose reply then tells what root left.
      const bool mayHaveRun = !ranNothingAsRoot(failure->kind);
      return {.compiled = true,
              .error = ScriptErrorReport{code, std::move(failure->words), failure->kind},
              .rootView = mayHaveRun ? rootView() : std::nullopt};
    }
    return {.compiled = true,
            .error = ScriptErrorReport{code, messageOrNothing(finished->errorOutput)},
            .rootView = rootView()};
  }
  // Killed by a signal: the script did not finish, which is never a success.
  const int signal = WIFSIGNALED(finished->status) ? WTERMSIG(finished->status) : 0;
  return {.compiled = true,
          .error = ScriptErrorReport{128 + signal, messageOrNothing(finished->errorOutput)},
          .rootView = rootView()};
}

}  // namespace glintwave
