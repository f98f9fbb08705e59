#pragma once

#include <optional>
#include <string>

#include "platform/privileged_exit_status.h"

namespace glintwave {

// What a script reported when it failed: an error number and, where available, a message.
// Either may be missing from a report.
struct ScriptErrorReport {
  std::optional<long long> number;
  std::optional<std::string> message;
};

// The answer of one execution: whether a script object could be made from the source at all,
// and the error report when it ran and failed.
struct ScriptExecution {
  bool compiled = false;
  std::optional<ScriptErrorReport> error;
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
