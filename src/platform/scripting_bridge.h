#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/untrusted_place.h"

#include "platform/presence.h"
#include "platform/privileged_exit_status.h"

namespace glintwave {

// Why a privileged run failed, by kind: what the program decides on. The words that go with a
// kind are in the report's message.
enum class ScriptFailure {
  // The script ran and failed; the message holds its error output.
  scriptFailed,
  // The user dismissed the authorisation prompt.
  authorisationCancelled,
  // The authorisation was refused: a wrong password, or a user who may not act as administrator.
  authorisationFailed,
  // No authentication agent could ask for the authorisation.
  noAgent,
  // No polkit authority on the system bus.
  noAuthority,
  // The prompt cannot run where no process may gain privileges (a sandbox or a container).
  noPromptInSandbox,
  // pkexec is not installed.
  pkexecMissing,
  // pkexec failed in another way, which may have been after it started the program; the message
  // holds pkexec's own line.
  couldNotAsk,
  // The helper refused the script and ran nothing.
  scriptRefused,
  // The helper ran nothing: a folder on the way could be changed by others; the message holds
  // the folder, when the helper named it.
  changeablePlace,
  // The helper ran nothing: a place on the way could not be examined; the message holds the
  // place, when the helper named it.
  uncheckablePlace,
  // The helper ran nothing: another file system is mounted inside a component; the message holds
  // the mount point, when the helper named it.
  mountInside,
};

// The failure of a batch that was refused, before anything ran, at `kind` of place.
inline ScriptFailure scriptFailureFor(UntrustedPlace::Kind kind) {
  switch (kind) {
    case UntrustedPlace::Kind::changeableByOthers:
      return ScriptFailure::changeablePlace;
    case UntrustedPlace::Kind::uncheckable:
      return ScriptFailure::uncheckablePlace;
    case UntrustedPlace::Kind::anotherFileSystem:
      return ScriptFailure::mountInside;
  }
  return ScriptFailure::uncheckablePlace;
}

// What a script reported when it failed: an error number, where available a message, and the
// kind of the failure. The number and the message may be missing from a report.
struct ScriptErrorReport {
  std::optional<long long> number;
  std::optional<std::string> message;
  ScriptFailure kind = ScriptFailure::scriptFailed;
};

// What root saw of each path after the script ran, when the privileged side looks for itself and
// says so; a path missing from it was not seen.
using RootView = std::map<std::string, Presence>;

// The answer of one execution: whether a script object could be made from the source at all,
// the error report when it ran and failed, what a script that ended with success wrote to its
// error output (a command that failed before a later line succeeded), and root's own view of
// the paths when the privileged side reports one.
struct ScriptExecution {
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
