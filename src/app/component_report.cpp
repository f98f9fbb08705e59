#include "app/component_report.h"

#include <algorithm>
#include <cstdio>

namespace glintwave {

namespace {

std::string statusWord(const RemovalItem& item, ComponentReport::Stage stage) {
  if (stage == ComponentReport::Stage::probed)
    return item.found() ? "found" : "missing";
  switch (item.status().kind()) {
    case ItemStatus::Kind::removed:
      return "removed";
    case ItemStatus::Kind::error:
      return "failed";
    case ItemStatus::Kind::pending:
    case ItemStatus::Kind::skipped:
      break;
  }
  return item.found() ? "skipped" : "not-installed";
}

// The stable code of a failure's reason, for scripts; documented in the README and the manual.
std::string_view reasonCode(ItemStatus::Reason reason) {
  using enum ItemStatus::Reason;
  switch (reason) {
    case removalFailed:
      return "removal-failed";
    case notFullyRemoved:
      return "not-fully-removed";
    case filesLeft:
      return "files-left";
    case notChecked:
      return "not-checked";
    case changeablePlace:
      return "changeable-place";
    case uncheckablePlace:
      return "uncheckable-place";
    case authorisationCancelled:
      return "authorisation-cancelled";
    case authorisationFailed:
      return "authorisation-failed";
    case noAgent:
      return "no-authentication-agent";
    case noAuthority:
      return "no-authority";
    case noPromptInSandbox:
      return "no-prompt-in-sandbox";
    case pkexecMissing:
      return "pkexec-missing";
    case scriptRefused:
      return "script-refused";
    case couldNotAsk:
      return "could-not-ask";
    case scriptFailed:
    case scriptFailedSilently:
      return "script-failed";
  }
  return "failed";
}

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they are.
std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

std::string jsonBool(bool value) {
  return value ? "true" : "false";
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty())
      text += separator;
    text += part;
  }
  return text;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

ComponentReport::ComponentReport(const UninstallModel& model, Stage stage) {
  for (const auto& item : model.items()) {
    lines_.push_back({.name = item->name(),
                      .title = item->title(),
                      .paths = item->paths(),
                      .system = item->requiresAdmin(),
                      .found = item->found(),
                      .selected = item->selected() && item->found(),
                      .status = statusWord(*item, stage),
                      .reason = item->status().isError() ? std::optional(item->status().message())
                                                         : std::nullopt,
                      .code = item->status().isError()
                                  ? std::optional<std::string>(reasonCode(item->status().reason()))
                                  : std::nullopt});
  }
}

std::string ComponentReport::json() const {
  std::string text = "{\"version\": 1, \"components\": [";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    std::vector<std::string> paths;
    for (const auto& path : line.paths)
      paths.push_back(jsonString(path));
    text += i == 0 ? "\n  " : ",\n  ";
    text += "{\"name\": " + jsonString(line.name) + ", \"title\": " + jsonString(line.title) +
            ", \"paths\": [" + joined(paths, ", ") + "], \"system\": " + jsonBool(line.system) +
            ", \"found\": " + jsonBool(line.found) + ", \"selected\": " + jsonBool(line.selected) +
            ", \"status\": " + jsonString(line.status) +
            ", \"reason\": " + (line.reason ? jsonString(*line.reason) : "null") +
            ", \"code\": " + (line.code ? jsonString(*line.code) : "null") + "}";
  }
  return text + "\n]}\n";
}

std::string ComponentReport::text(bool (*include)(const Line&)) const {
  std::vector<const Line*> shown;
  for (const auto& line : lines_) {
    if (!include || include(line))
      shown.push_back(&line);
  }
  std::size_t nameWidth = 0, statusWidth = 0, titleWidth = 0;
  for (const Line* line : shown) {
    nameWidth = std::max(nameWidth, line->name.size());
    statusWidth = std::max(statusWidth, line->status.size());
    titleWidth = std::max(titleWidth, line->title.size());
  }
  std::string text;
  for (const Line* line : shown) {
    std::string row = padded(line->name, nameWidth) + "  " + padded(line->status, statusWidth) +
                      "  " + padded(line->system ? "system" : "user", 6) + "  " +
                      padded(line->title, titleWidth) + "  " + joined(line->paths, ", ");
    while (row.ends_with(' '))
      row.pop_back();
    text += row + '\n';
    if (line->reason)
      text += std::string(nameWidth + 2, ' ') + *line->reason + '\n';
  }
  return text;
}

}  // namespace glintwave
