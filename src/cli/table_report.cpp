#include "cli/table_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/report_escaping.h"

namespace glintwave {

namespace {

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

// The widths of the text listing's columns, wide enough for every line it has been fitted to.
struct Columns {
  ComponentReport::Stage stage;
  std::size_t name = 0, status = 0, size = 0, title = 0;

  // The size column: what was measured when probed, what was freed once finished.
  std::string sizeText(const ComponentReport::Line& line) const {
    const auto& bytes = stage == ComponentReport::Stage::probed ? line.size : line.freed;
    if (bytes)
      return humanSize(*bytes);
    return stage == ComponentReport::Stage::probed && !line.found ? "-" : "unknown";
  }

  void fit(const std::vector<const ComponentReport::Line*>& lines) {
    for (const auto* line : lines) {
      name = std::max(name, line->name.size());
      status = std::max(status, line->status.size());
      size = std::max(size, sizeText(*line).size());
      title = std::max(title, line->title.size());
    }
  }

  // The line's row, and its reason on the next line, both after `indent`. What a path or a
  // reason holds reaches the terminal escaped, never as commands of its own.
  std::string row(const ComponentReport::Line& line, const std::string& indent) const {
    std::vector<std::string> paths;
    for (const auto& path : line.paths)
      paths.push_back(terminalText(path));
    std::string row = indent + padded(line.name, name) + "  " + padded(line.status, status) + "  " +
                      padded(line.system ? "system" : "user", 6) + "  " +
                      std::string(size - sizeText(line).size(), ' ') + sizeText(line) + "  " +
                      padded(line.title, title) + "  " + joined(paths, ", ");
    while (row.ends_with(' '))
      row.pop_back();
    row += '\n';
    if (line.reason)
      row += indent + std::string(name + 2, ' ') + terminalText(*line.reason) + '\n';
    return row;
  }
};

}  // namespace

std::string tableReport(const ComponentReport& report,
                        bool (*include)(const ComponentReport::Line&)) {
  const auto accepted = [include](const std::vector<ComponentReport::Line>& lines) {
    std::vector<const ComponentReport::Line*> shown;
    for (const auto& line : lines) {
      if (!include || include(line))
        shown.push_back(&line);
    }
    return shown;
  };
  const std::vector<const ComponentReport::Line*> shown = accepted(report.lines());
  std::vector<
      std::pair<const ComponentReport::AccountBlock*, std::vector<const ComponentReport::Line*>>>
      blocks;
  for (const auto& block : report.accounts()) {
    auto lines = accepted(block.lines);
    const bool worthSaying = block.state != AccountOutcome::State::leftOut && block.reason;
    if (!lines.empty() || worthSaying || !include)
      blocks.emplace_back(&block, std::move(lines));
  }

  // One set of columns for every line, so that the accounts' rows line up with the system's.
  Columns columns{.stage = report.stage()};
  columns.fit(shown);
  for (const auto& [block, lines] : blocks)
    columns.fit(lines);

  std::string text;
  for (const ComponentReport::Line* line : shown)
    text += columns.row(*line, "");
  for (const auto& [block, lines] : blocks) {
    text += "account " + terminalText(block->account.name) + " (uid " +
            std::to_string(block->account.uid) + ", " + terminalText(block->account.home) +
            "): " + block->status + '\n';
    if (block->reason)
      text += "  " + terminalText(*block->reason) + '\n';
    for (const ComponentReport::Line* line : lines)
      text += columns.row(*line, "  ");
  }
  if (report.stage() == ComponentReport::Stage::finished) {
    const auto freed = report.freedBytes();
    text += "freed in total: " + (freed ? humanSize(*freed) : std::string("unknown")) + '\n';
  }
  return text;
}

std::string humanSize(std::uint64_t bytes) {
  constexpr std::string_view kSuffixes = "KMGTPE";
  if (bytes < 1024)
    return std::to_string(bytes);
  // In the smallest unit where the number stays below 1024 once rounded up; a tenth is kept
  // below 10.
  std::uint64_t unit = 1024;
  for (std::size_t index = 0; index < kSuffixes.size(); ++index, unit *= 1024) {
    const bool last = index + 1 == kSuffixes.size();
    // bytes / unit rounded up, in tenths and whole, without a product that could overflow.
    const std::uint64_t whole = bytes / unit, rest = bytes % unit;
    const std::uint64_t tenths = whole * 10 + (rest * 10 + unit - 1) / unit;
    if (tenths < 100)
      return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + kSuffixes[index];
    const std::uint64_t rounded = whole + (rest != 0 ? 1 : 0);
    if (rounded < 1024 || last)
      return std::to_string(rounded) + kSuffixes[index];
  }
  return std::to_string(bytes);
}

}  // namespace glintwave
