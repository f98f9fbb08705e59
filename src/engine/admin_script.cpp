#include "engine/admin_script.h"

#include <filesystem>

#include "items/catalog.h"
#include "platform/privileged_exit_status.h"

namespace glintwave {

namespace {

// Tests the folder, lists it without "." and "..", and removes it only when nothing but a
// ".DS_Store" file is left; the closing "true" keeps a prune line from ever failing the script.
constexpr std::string_view kPruneTail =
    "; [ -d \"$d\" ] && [ -z \"$(ls -A \"$d\" 2>/dev/null | grep -Fvx .DS_Store)\" ] && "
    "{ /bin/rm -f \"$d/.DS_Store\"; /bin/rmdir \"$d\" 2>/dev/null; } ; true";

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos;
       at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  result.append(text.substr(start));
  return result;
}

// The lines of one item, its removal lines before its prune lines, appended to `script`.
void appendItemLines(std::string& script, const std::vector<std::string>& paths,
                     const std::vector<std::string>& pruneParents) {
  const auto appendLine = [&script](const std::string& line) {
    if (!script.empty())
      script += '\n';
    script += line;
  };
  // The run refuses a batch whose component holds a mount point, but one could appear after that
  // look: rm itself then keeps to the component's own file system (its device; a bind mount of
  // the same file system is caught by the look alone) and names what it skipped.
  for (const auto& path : paths)
    appendLine("/bin/rm -rf --one-file-system " + shellQuote(path));
  for (const auto& folder : pruneParents)
    appendLine("d=" + shellQuote(folder) + std::string(kPruneTail));
}

}  // namespace

std::string shellQuote(std::string_view text) {
  return "'" + replaceAll(text, "'", "'\\''") + "'";
}

std::string adminScript(const std::vector<std::shared_ptr<RemovalItem>>& privilegedTargets) {
  std::string script;
  for (const auto& item : privilegedTargets)
    appendItemLines(script, item->paths(), item->pruneParents());
  return script;
}

namespace {

// Every non-empty set of the catalog's system-wide components, each in catalog order.
std::vector<std::vector<RemovalItem::Definition>> systemComponentSets() {
  const std::vector<RemovalItem::Definition> components = systemComponentDefinitions();
  std::vector<std::vector<RemovalItem::Definition>> sets;
  // Each bit pattern but zero picks one non-empty subset; walking the bits upwards keeps the
  // picked components in catalog order.
  for (unsigned long subset = 1; subset < (1ul << components.size()); ++subset) {
    std::vector<RemovalItem::Definition> set;
    for (std::size_t index = 0; index < components.size(); ++index) {
      if (subset & (1ul << index))
        set.push_back(components[index]);
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

std::string scriptFor(const std::vector<RemovalItem::Definition>& components) {
  std::string script;
  for (const auto& component : components)
    appendItemLines(script, component.paths, component.pruneParents);
  return script;
}

}  // namespace

std::vector<std::string> allowedAdminScripts() {
  std::vector<std::string> scripts;
  for (const auto& set : systemComponentSets())
    scripts.push_back(scriptFor(set));
  return scripts;
}

std::optional<std::vector<RemovalItem::Definition>> adminScriptComponents(std::string_view script) {
  for (auto& set : systemComponentSets()) {
    if (scriptFor(set) == script)
      return std::move(set);
  }
  return std::nullopt;
}

std::optional<UntrustedPlace> untrustedPlaceFor(const std::vector<std::string>& paths,
                                                const std::vector<std::string>& pruneParents,
                                                const FileManager& files) {
  for (const auto& path : paths) {
    if (auto place = files.untrustedPlaceOnTheWayTo(std::filesystem::path(path).parent_path()))
      return place;
  }
  for (const auto& folder : pruneParents) {
    if (auto place = files.untrustedPlaceOnTheWayTo(folder))
      return place;
  }
  // A removal never stops at the edge of a file system: `rm -rf` empties whatever is mounted
  // inside what it removes.
  for (const auto& path : paths) {
    if (auto place = files.mountPointAtOrBelow(path))
      return place;
  }
  return std::nullopt;
}

std::string escapeForStringLiteral(std::string_view text) {
  return replaceAll(replaceAll(text, "\\", "\\\\"), "\"", "\\\"");
}

std::string privilegedSource(std::string_view script) {
  return "do shell script \"" + escapeForStringLiteral(script) + "\" with administrator privileges";
}

AdminResult adminResultFrom(const ScriptExecution& execution) {
  // A source that cannot be made into a script ran nothing; the presence test judges the result.
  if (!execution.compiled)
    return AdminResult::success();
  if (!execution.error)
    return AdminResult::success(execution.errorOutput.value_or(""), execution.rootView);

  const ScriptErrorReport& error = *execution.error;
  // The scripting bridge's number for a dismissed prompt means that whatever the report's kind.
  const FailureReason kind = error.number == kUserCancelledErrorNumber
                                 ? FailureReason::authorisationCancelled
                                 : error.kind;
  return AdminResult::failed(kind, error.message.value_or(""), error.number, execution.rootView);
}

AdminResult runAdminScript(const std::string& script, ScriptingBridge& bridge) {
  return adminResultFrom(bridge.execute(privilegedSource(script)));
}

}  // namespace glintwave
