/*
 * Turns the model's items, and the outcomes for other accounts, into plain lines once, then
 * renders those lines as JSON or as aligned text. The constructor fills the model's lines and
 * fixes the stage; addAccounts appends one block per account for that same stage, and has to run
 * before the counting, totalling and rendering methods if they are to include accounts. The stage
 * decides which words and sizes the text shows: measured sizes when probed, freed bytes once
 * finished. Unknown amounts travel as empty optionals and become null in JSON.
 */
#include "app/component_report.h"

#include <algorithm>

#include "engine/report_escaping.h"
#include "items/catalog.h"

namespace glintwave {

namespace {

// Before a removal only presence counts and the item's status is ignored. Afterwards removed and
// error decide the word alone, even when found is false; pending and skipped break out to the last
// line, where presence picks the word.
std::string statusWord(bool found, const ItemStatus& status, ComponentReport::Stage stage) {
  if (stage == ComponentReport::Stage::probed)
    return found ? "found" : "missing";
  switch (status.kind()) {
    case ItemStatus::Kind::removed:
      return "removed";
    case ItemStatus::Kind::error:
      return "failed";
    case ItemStatus::Kind::pending:
    case ItemStatus::Kind::skipped:
      break;
  }
  return found ? "skipped" : "not-installed";
}

std::optional<std::string> reasonOf(const ItemStatus& status) {
  return status.isError() ? std::optional(status.message()) : std::nullopt;
}

// Whether it is installed is not known: neither "missing" nor "not-installed" would be true.
bool unexaminable(const RemovalItem& item) {
  // A component that was found counts as examined even if it carries an examination failure.
  return !item.found() && item.examinationFailure();
}

std::string_view accountStatusWord(AccountOutcome::State state) {
  switch (state) {
    case AccountOutcome::State::examined:
      return "examined";
    case AccountOutcome::State::refused:
      return "refused";
    case AccountOutcome::State::leftOut:
      return "left-out";
    case AccountOutcome::State::failed:
      return "failed";
  }
  return {};
}

// The stable code of why an account was not examined, for scripts; documented in
// docs/accounts.md and the manual.
std::optional<std::string> accountCode(AccountOutcome::Cause cause) {
  using enum AccountOutcome::Cause;
  switch (cause) {
    case none:
      return std::nullopt;
    case noHome:
      return "no-home";
    case untrustedHome:
      return "home-refused";
    case timedOut:
      return "timed-out";
    case noAnswer:
      return "no-answer";
  }
  return std::nullopt;
}

std::optional<std::string> codeOf(const ItemStatus& status) {
  return status.isError() ? std::optional<std::string>(reasonCode(status.reason())) : std::nullopt;
}

std::string jsonBytes(const std::optional<std::uint64_t>& bytes) {
  return bytes ? std::to_string(*bytes) : std::string("null");
}

// The sum of what the lines freed; nothing when one of them is not known.
std::optional<std::uint64_t> totalFreed(const std::vector<ComponentReport::Line>& lines) {
  // Starting at zero makes an empty list give 0 rather than nothing, so a refused account without
  // lines adds 0 to the grand total.
  std::uint64_t total = 0;
  for (const auto& line : lines) {
    if (!line.freed)
      return std::nullopt;
    total += *line.freed;
  }
  return total;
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

// Only lengthens: taking the larger size keeps text wider than the column whole, where resize to
// width alone would cut it.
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

  // Widths only grow, so fit can be called once per group of lines and the columns suit them all.
  // It must have seen a line before row prints it: row subtracts the length of the size text from
  // the size width in unsigned arithmetic, which would otherwise wrap to a huge count.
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
    // Size is the one column aligned right, its padding going in front: with a width of 7, "1.5K"
    // gets three spaces before it. The 6 is the length of "system", the longer of the two words.
    std::string row = indent + padded(line.name, name) + "  " + padded(line.status, status) + "  " +
                      padded(line.system ? "system" : "user", 6) + "  " +
                      std::string(size - sizeText(line).size(), ' ') + sizeText(line) + "  " +
                      padded(line.title, title) + "  " + joined(paths, ", ");
    while (row.ends_with(' '))
      row.pop_back();
    row += '\n';
    // The reason is indented by the name column and its two-space gap, so it starts under the
    // status.
    if (line.reason)
      row += indent + std::string(name + 2, ' ') + terminalText(*line.reason) + '\n';
    return row;
  }
};

// The lines as a JSON array, each object on a line of its own that starts with `indent`.
std::string jsonLines(const std::vector<ComponentReport::Line>& lines, std::string_view indent) {
  if (lines.empty())
    return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ComponentReport::Line& line = lines[i];
    std::vector<std::string> paths;
    for (const auto& path : line.paths)
      paths.push_back(jsonString(path));
    text += i == 0 ? "" : ",";
    text += indent;
    // A component that could not be examined has null for found, so a script cannot take it for
    // absent.
    text += "{\"name\": " + jsonString(line.name) + ", \"title\": " + jsonString(line.title) +
            ", \"paths\": [" + joined(paths, ", ") + "], \"system\": " + jsonBool(line.system) +
            ", \"found\": " + (line.examined ? jsonBool(line.found) : "null") +
            ", \"selected\": " + jsonBool(line.selected) +
            ", \"status\": " + jsonString(line.status) +
            ", \"reason\": " + (line.reason ? jsonString(*line.reason) : "null") +
            ", \"code\": " + (line.code ? jsonString(*line.code) : "null") +
            ", \"size\": " + jsonBytes(line.size) + ", \"freed\": " + jsonBytes(line.freed) + "}";
  }
  // Dropping the last two characters of indent puts the closing bracket two columns left of the
  // objects: a newline and four spaces become a newline and two. An indent must therefore end in
  // two spaces.
  return text + std::string(indent.substr(0, indent.size() - 2)) + "]";
}

}  // namespace

ComponentReport::ComponentReport(const UninstallModel& model, Stage stage, const Sizes& sizes)
    : stage_(stage) {
  for (const auto& item : model.items()) {
    const bool examined = !unexaminable(*item);
    const auto size = sizes.find(item->name());
    // A selection is kept only for a component that was found, so selectedCount leaves absent ones
    // out. When examined is false the item does have an examination failure, which is why the
    // reason can dereference it. A name absent from sizes leaves the size unknown instead of zero.
    lines_.push_back(
        {.name = item->name(),
         .title = item->title(),
         .paths = item->paths(),
         .system = item->requiresAdmin(),
         .found = item->found(),
         .examined = examined,
         .selected = item->selected() && item->found(),
         .status = examined ? statusWord(item->found(), item->status(), stage) : "unexaminable",
         .reason = examined ? reasonOf(item->status())
                            : std::optional(item->examinationFailure()->message),
         .code = examined ? codeOf(item->status()) : std::optional<std::string>("unexaminable"),
         .size = size == sizes.end() ? std::nullopt : std::optional(size->second),
         .freed = stage == Stage::finished ? item->freedBytes() : std::nullopt});
  }
}

// Titles and paths come from the definitions for each account's home, matched by component name.
// The flag is set even for an empty list, which still switches the JSON to version 2 with an empty
// accounts array. A second call appends to the earlier blocks.
void ComponentReport::addAccounts(const std::vector<AccountOutcome>& outcomes) {
  withAccounts_ = true;
  for (const auto& outcome : outcomes) {
    const bool examined = outcome.state == AccountOutcome::State::examined;
    AccountBlock block{.account = outcome.account,
                       .state = outcome.state,
                       .status = std::string(accountStatusWord(outcome.state)),
                       .reason = examined ? std::nullopt : std::optional(outcome.reason),
                       .code = examined ? std::nullopt : accountCode(outcome.cause),
                       .lines = {}};
    const auto definitions = homeComponentDefinitions(outcome.account.home);
    for (const auto& component : outcome.components) {
      const auto definition =
          std::ranges::find(definitions, component.name, &RemovalItem::Definition::name);
      // A component the definitions do not know is left out of the block, as there is no title or
      // path to give it.
      if (definition == definitions.end())
        continue;
      block.lines.push_back({.name = component.name,
                             .title = definition->title,
                             .paths = definition->paths,
                             .system = false,
                             .found = component.found,
                             .selected = component.selected && component.found,
                             .status = statusWord(component.found, component.status, stage_),
                             .reason = reasonOf(component.status),
                             .code = codeOf(component.status),
                             .size = component.size,
                             .freed = stage_ == Stage::finished ? component.freed : std::nullopt});
    }
    // An account refused or left out lost nothing; one whose removal ended without a whole
    // report may have lost anything.
    if (stage_ == Stage::finished && outcome.state != AccountOutcome::State::failed)
      block.freed = totalFreed(block.lines);
    accounts_.push_back(std::move(block));
  }
}

std::size_t ComponentReport::selectedCount() const {
  std::size_t count = std::ranges::count_if(lines_, &Line::selected);
  for (const auto& account : accounts_)
    count += std::ranges::count_if(account.lines, &Line::selected);
  return count;
}

// One unknown amount makes the whole sum unknown: 300 freed for the model and 50 for an account
// give 350, but a failed account beside them gives nothing. The model's total is tested too,
// before it is dereferenced.
std::optional<std::uint64_t> ComponentReport::freedBytes() const {
  auto total = totalFreed(lines_);
  for (const auto& account : accounts_) {
    if (!total || !account.freed)
      return std::nullopt;
    *total += *account.freed;
  }
  return total;
}

std::string ComponentReport::json() const {
  // The version follows the flag, not the number of blocks; a report without accounts keeps the
  // version 1 shape, with no accounts key.
  std::string text = withAccounts_ ? "{\"version\": 2, " : "{\"version\": 1, ";
  text += "\"components\": " + jsonLines(lines_, "\n  ");
  const std::string freed = ", \"freed\": " + jsonBytes(freedBytes());
  if (!withAccounts_)
    return text + freed + "}\n";
  text += ",\n\"accounts\": [";
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    const AccountBlock& block = accounts_[i];
    text += i == 0 ? "\n  " : ",\n  ";
    text += "{\"name\": " + jsonString(block.account.name) +
            ", \"uid\": " + std::to_string(block.account.uid) +
            ", \"home\": " + jsonString(block.account.home) +
            ", \"status\": " + jsonString(block.status) +
            ", \"reason\": " + (block.reason ? jsonString(*block.reason) : "null") +
            ", \"code\": " + (block.code ? jsonString(*block.code) : "null") +
            ", \"components\": " + jsonLines(block.lines, "\n    ") +
            ", \"freed\": " + jsonBytes(block.freed) + "}";
  }
  return text + (accounts_.empty() ? "]" : "\n]") + freed + "}\n";
}

// Works in two passes: it first collects the accepted lines and fits the columns to them, then
// prints. The collected pointers refer to the report's own lines, which stay unchanged meanwhile.
// A null include accepts everything.
std::string ComponentReport::text(bool (*include)(const Line&)) const {
  const auto accepted = [include](const std::vector<Line>& lines) {
    std::vector<const Line*> shown;
    for (const auto& line : lines) {
      if (!include || include(line))
        shown.push_back(&line);
    }
    return shown;
  };
  const std::vector<const Line*> shown = accepted(lines_);
  std::vector<std::pair<const AccountBlock*, std::vector<const Line*>>> blocks;
  for (const auto& block : accounts_) {
    auto lines = accepted(block.lines);
    // With a filter, an account whose lines were all rejected still appears if it was refused or
    // failed; one merely left out disappears.
    const bool worthSaying = block.state != AccountOutcome::State::leftOut && block.reason;
    if (!lines.empty() || worthSaying || !include)
      blocks.emplace_back(&block, std::move(lines));
  }

  // One set of columns for every line, so that the accounts' rows line up with the system's.
  Columns columns{.stage = stage_};
  columns.fit(shown);
  for (const auto& [block, lines] : blocks)
    columns.fit(lines);

  std::string text;
  for (const Line* line : shown)
    text += columns.row(*line, "");
  for (const auto& [block, lines] : blocks) {
    text += "account " + terminalText(block->account.name) + " (uid " +
            std::to_string(block->account.uid) + ", " + terminalText(block->account.home) +
            "): " + block->status + '\n';
    if (block->reason)
      text += "  " + terminalText(*block->reason) + '\n';
    for (const Line* line : lines)
      text += columns.row(*line, "  ");
  }
  if (stage_ == Stage::finished) {
    // The total covers the entire report, including lines the filter kept out of the text above.
    const auto freed = freedBytes();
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
    // Adding unit - 1 before dividing rounds up. For 1536 bytes whole is 1 and rest is 512, so
    // tenths is 10 + 6143 / 1024 = 15, printed as "1.5K". Even in the largest unit, 2 to the 60th,
    // the sum stays under 11 units and fits in 64 bits.
    const std::uint64_t tenths = whole * 10 + (rest * 10 + unit - 1) / unit;
    if (tenths < 100)
      return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + kSuffixes[index];
    // Reached when tenths is 100 or more: 10189 bytes gives exactly 100 and prints "10K". 1047553
    // bytes would round up to 1024K, so the loop moves to the next unit and prints "1.0M".
    const std::uint64_t rounded = whole + (rest != 0 ? 1 : 0);
    if (rounded < 1024 || last)
      return std::to_string(rounded) + kSuffixes[index];
  }
  return std::to_string(bytes);
}

}  // namespace glintwave
