/*
 * Writes a ComponentReport as JSON text by joining strings. With accounts, jsonReport is itself
 * built from the head, account and tail functions, which is what keeps the whole report and the
 * piecewise one identical. The head leaves the accounts array open, each account brings the
 * separator before it, and the tail closes the array and the object.
 */
#include "cli/json_report.h"

#include <string_view>

#include "engine/report_escaping.h"

namespace glintwave {

namespace {

// An unknown count is null and never 0, so that a script can tell it from a component that freed
// nothing.
std::string jsonBytes(const std::optional<std::uint64_t>& bytes) {
  return bytes ? std::to_string(*bytes) : std::string("null");
}

std::string jsonBool(bool value) {
  return value ? "true" : "false";
}

// The lines as a JSON array, each object on a line of its own that starts with `indent`.
std::string jsonLines(const std::vector<ComponentReport::Line>& lines, std::string_view indent) {
  if (lines.empty())
    return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ComponentReport::Line& line = lines[i];
    // Also tells whether a separator is due: jsonString supplies the quotes, so this is no longer
    // empty after the first path, even if that path is an empty string.
    std::string paths;
    for (const auto& path : line.paths)
      paths += (paths.empty() ? "" : ", ") + jsonString(path);
    text += i == 0 ? "" : ",";
    text += indent;
    text += "{\"name\": " + jsonString(line.name) + ", \"title\": " + jsonString(line.title) +
            ", \"paths\": [" + paths + "], \"system\": " + jsonBool(line.system) +
            ", \"found\": " + (line.examined ? jsonBool(line.found) : "null") +
            ", \"selected\": " + jsonBool(line.selected) +
            ", \"status\": " + jsonString(line.status) +
            ", \"reason\": " + (line.reason ? jsonString(*line.reason) : "null") +
            ", \"code\": " + (line.code ? jsonString(*line.code) : "null") +
            ", \"size\": " + jsonBytes(line.size) + ", \"freed\": " + jsonBytes(line.freed) + "}";
  }
  // The closing bracket stands two spaces to the left of the objects, so `indent` must be a line
  // feed and at least two spaces: "\n    " closes after "\n  ", and "\n  " after "\n".
  return text + std::string(indent.substr(0, indent.size() - 2)) + "]";
}

}  // namespace

std::string jsonReport(const ComponentReport& report) {
  if (!report.withAccounts()) {
    return "{\"version\": 1, \"components\": " + jsonLines(report.lines(), "\n  ") +
           ", \"freed\": " + jsonBytes(report.freedBytes()) + "}\n";
  }
  std::string text = jsonReportHead(report);
  for (std::size_t i = 0; i < report.accounts().size(); ++i)
    text += jsonAccount(report.accounts()[i], i == 0);
  return text + jsonReportTail(!report.accounts().empty(), report.freedBytes());
}

std::string jsonReportHead(const ComponentReport& report) {
  return "{\"version\": 2, \"components\": " + jsonLines(report.lines(), "\n  ") +
         ",\n\"accounts\": [";
}

std::string jsonAccount(const ComponentReport::AccountBlock& block, bool first) {
  return std::string(first ? "\n  " : ",\n  ") + "{\"name\": " + jsonString(block.account.name) +
         ", \"uid\": " + std::to_string(block.account.uid) +
         ", \"home\": " + jsonString(block.account.home) +
         ", \"status\": " + jsonString(block.status) +
         ", \"reason\": " + (block.reason ? jsonString(*block.reason) : "null") +
         ", \"code\": " + (block.code ? jsonString(*block.code) : "null") +
         ", \"components\": " + jsonLines(block.lines, "\n    ") +
         ", \"freed\": " + jsonBytes(block.freed) + "}";
}

// `anyAccount` must say whether jsonAccount was called at all: without accounts the bracket closes
// at once, as "[]", otherwise on its own line.
std::string jsonReportTail(bool anyAccount, std::optional<std::uint64_t> freed) {
  return std::string(anyAccount ? "\n]" : "]") + ", \"freed\": " + jsonBytes(freed) + "}\n";
}

}  // namespace glintwave
