#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/admin_result.h"
#include "items/removal_item.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

// The shell script that removes the privileged targets: for each item in order, one removal line
// per path, then one prune line per vendor folder; lines joined by single line feeds.
std::string adminScript(const std::vector<std::shared_ptr<RemovalItem>>& privilegedTargets);

// Every script the program can hand to its privileged helper: one for each non-empty set of the
// catalog's system-wide components, taken in catalog order.
std::vector<std::string> allowedAdminScripts();

// The system-wide components, in catalog order, that `script` removes when it is byte for byte
// one of allowedAdminScripts(); nothing for any other text.
std::optional<std::vector<RemovalItem::Definition>> adminScriptComponents(std::string_view script);

// The first place that someone other than root and the process's own user could change on the
// way to what a removal of `paths` and a pruning of `pruneParents` passes through: the folder
// above each path and each prune folder itself, from "/" down. Nothing when every place is
// trusted, and no other file system is mounted at or below one of `paths`; otherwise the first
// such mount point. Whoever removes with root rights asks this first.
[[nodiscard]] std::optional<UntrustedPlace> untrustedPlaceFor(
    const std::vector<std::string>& paths, const std::vector<std::string>& pruneParents,
    const FileManager& files);

// Puts text between single quotes for the shell. A single quote inside is written as '\''.
std::string shellQuote(std::string_view text);

// Escapes text for an AppleScript string literal: backslashes doubled first, then each double
// quote preceded by a backslash. Line feeds stay as they are.
std::string escapeForStringLiteral(std::string_view text);

// The one-command source that runs `script` with administrator privileges.
std::string privilegedSource(std::string_view script);

// Runs the script through the bridge and maps the bridge's report to an outcome.
AdminResult runAdminScript(const std::string& script, ScriptingBridge& bridge);

// Maps one execution report of the bridge to the batch's outcome.
AdminResult adminResultFrom(const ScriptExecution& execution);

}  // namespace glintwave
