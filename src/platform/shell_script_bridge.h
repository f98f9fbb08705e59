#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scripting_bridge.h"

namespace glintwave {

// The shell script inside a source of the one form the bridge runs,
// `do shell script "<escaped script>" with administrator privileges`, with the string-literal
// escaping (\\ and \") undone; nothing for a source of any other form.
std::optional<std::string> parsePrivilegedSource(std::string_view source);

// Runs privileged sources with /bin/sh: directly when the process already has root rights,
// otherwise through pkexec, which asks for an administrator's authorisation once. The script is
// passed as an argument and never written to disk. It does not build or judge scripts.
class ShellScriptBridge final : public ScriptingBridge {
 public:
  ScriptExecution execute(const std::string& source) override;
};

}  // namespace glintwave
