#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/failure_reason.h"
#include "platform/presence.h"

namespace glintwave {

// What a script reported when it failed: an error number, where available a message, and the
// kind of the failure. The number and the message may be missing from a report.
struct [[nodiscard]] ScriptErrorReport {
  std::optional<long long> number;
  std::optional<std::string> message;
  FailureReason kind = FailureReason::scriptFailed;
};

// What root saw of each path after the script ran, when the privileged side looks for itself and
// says so; a path missing from it was not seen.
using RootView = std::map<std::string, Presence>;

// The answer of one execution: whether a script object could be made from the source at all,
// the error report when it ran and failed, what a script that ended with success wrote to its
// error output (a command that failed before a later line succeeded), and root's own view of
// the paths when the privileged side reports one.
struct [[nodiscard]] ScriptExecution {
  bool compiled = false;
  std::optional<ScriptErrorReport> error;
  std::optional<std::string> errorOutput = std::nullopt;
  // Nothing when no one with root rights reported (the caller then looks itself); an empty view
  // when a report was due and was lost.
  std::optional<RootView> rootView = std::nullopt;
};

// Runs a privileged script source with administrator rights. The bridge does not build sources
// or interpret outcomes; it only compiles, runs and reports.
class ScriptingBridge {
 public:
  virtual ~ScriptingBridge() = default;

  // Blocks until the script has finished or the authorisation prompt was dismissed.
  virtual ScriptExecution execute(const std::string& source) = 0;
};

}  // namespace glintwave
