#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/failure_reason.h"
#include "platform/own_executable.h"
#include "platform/process_launcher.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

// The shell script inside a source of the one form the bridge runs,
// `do shell script "<escaped script>" with administrator privileges`, with the string-literal
// escaping (\\ and \") undone; nothing for a source of any other form.
std::optional<std::string> parsePrivilegedSource(std::string_view source);

// How the bridge starts the privileged shell.
enum class PrivilegedLaunch {
  // The process already has root rights and runs /bin/sh itself.
  direct,
  // pkexec runs /bin/sh under polkit's generic action, for a copy with no installed policy.
  pkexecShell,
  // pkexec runs the installed helper under the program's own action.
  pkexecHelper,
};

// The installed helper that pkexec may run for the program whose executable is at `programPath`:
// the file at kHelperFromProgramFolder from the program's folder, when it and its folder belong
// to root and no one else may write them, and the policy at `policyPath` names it. Nothing
// otherwise.
std::optional<std::string> installedHelper(const std::string& programPath,
                                           const std::string& policyPath);

// How a privileged run failed before its script could run, by kind, with the words that go with
// it: pkexec's own line for a failure of pkexec that has no kind of its own, the place that the
// helper named in its reply (`output`) when it refused one.
struct [[nodiscard]] LaunchFailure {
  FailureReason kind;
  std::optional<std::string> words;

  bool operator==(const LaunchFailure&) const = default;
};

// The failure of a privileged run that ended before its script could run: authorisation refused,
// no authentication agent, no polkit authority, no prompt inside a sandbox, another failure of
// pkexec, or the helper refusing the script or a place on the way. Nothing when the exit status
// and error output are the script's own.
[[nodiscard]] std::optional<LaunchFailure> launchFailure(PrivilegedLaunch launch, int exitStatus,
                                                         std::string_view errorOutput,
                                                         std::string_view output = {});

// Runs privileged sources with /bin/sh: directly when the process already has root rights,
// otherwise through pkexec, which asks for an administrator's authorisation once, for the
// installed helper when there is one and for /bin/sh itself otherwise. The script is passed as
// an argument and never written to disk, and the shell gets a fixed environment. It does not
// build or judge scripts; the helper judges them. The helper's reply on its standard output
// (platform/helper_reply.h) gives root's view of what the script left, or the place it refused.
class ShellScriptBridge final : public ScriptingBridge {
 public:
  ShellScriptBridge(const ProcessLauncher& processes, const OwnExecutable& ownExecutable)
      : processes_(processes), ownExecutable_(ownExecutable) {}

  ScriptExecution execute(const std::string& source) override;

 private:
  const ProcessLauncher& processes_;
  const OwnExecutable& ownExecutable_;
};

}  // namespace glintwave
