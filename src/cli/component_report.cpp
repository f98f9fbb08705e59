/*
 * Turns the probed or finished state of the model, and the outcomes of accounts, into plain lines
 * of words, codes and byte counts that the writers can print without knowing the engine. The
 * constructor makes the system lines from the model's items; accountBlock makes an account's lines
 * from its outcome and the catalog's definitions for its home. Both go through the same helpers
 * for status, reason and code, so equal outcomes read alike. The counts and totals are worked out
 * from the stored lines when asked for.
 */
#include "cli/component_report.h"

#include <algorithm>

#include "items/catalog.h"

namespace glintwave {

namespace {

// Once finished, removed and error decide the word whatever `found` says; pending and skipped
// leave it to `found`. An item that was found but not selected, still pending, is thus "skipped",
// and one not found is "not-installed".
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

// The sum of what the lines freed; nothing when one of them is not known.
std::optional<std::uint64_t> totalFreed(const std::vector<ComponentReport::Line>& lines) {
  // An empty list sums to 0, which is a known amount and not the same as nothing. Lines that freed
  // 4096 and 0 give 4096; 4096 and an unknown give nothing, since a partial sum would pass for the
  // whole.
  std::uint64_t total = 0;
  for (const auto& line : lines) {
    if (!line.freed)
      return std::nullopt;
    total += *line.freed;
  }
  return total;
}

}  // namespace

ComponentReport::ComponentReport(const UninstallModel& model, Stage stage, const Sizes& sizes)
    : stage_(stage) {
  for (const auto& item : model.items()) {
    // Status, reason and code all follow this one flag, so they cannot disagree. The dereference
    // of examinationFailure() below relies on it too: the flag is false only when a failure is
    // there.
    const bool examined = !unexaminable(*item);
    const auto size = sizes.find(item->name());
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

void ComponentReport::addAccounts(const std::vector<AccountOutcome>& outcomes) {
  withAccounts_ = true;
  for (const auto& outcome : outcomes)
    accounts_.push_back(accountBlock(outcome, stage_));
}

ComponentReport::AccountBlock ComponentReport::accountBlock(const AccountOutcome& outcome,
                                                            Stage stage) {
  const bool examined = outcome.state == AccountOutcome::State::examined;
  AccountBlock block{.account = outcome.account,
                     .state = outcome.state,
                     .status = std::string(accountStatusWord(outcome.state)),
                     .reason = examined ? std::nullopt : std::optional(outcome.reason),
                     .code = examined ? std::nullopt : accountCode(outcome.cause),
                     .lines = {}};
  // A component's outcome brings its name but neither title nor paths; these come from the
  // catalog's definitions for this account's home, matched by name. A name without a definition
  // gets no line.
  const auto definitions = homeComponentDefinitions(outcome.account.home);
  for (const auto& component : outcome.components) {
    const auto definition =
        std::ranges::find(definitions, component.name, &RemovalItem::Definition::name);
    if (definition == definitions.end())
      continue;
    block.lines.push_back({.name = component.name,
                           .title = definition->title,
                           .paths = definition->paths,
                           .system = false,
                           .found = component.found,
                           .selected = component.selected && component.found,
                           .status = statusWord(component.found, component.status, stage),
                           .reason = reasonOf(component.status),
                           .code = codeOf(component.status),
                           .size = component.size,
                           .freed = stage == Stage::finished ? component.freed : std::nullopt});
  }
  // An account refused or left out lost nothing; one whose removal ended without a whole report
  // may have lost anything.
  if (stage == Stage::finished && outcome.state != AccountOutcome::State::failed)
    block.freed = totalFreed(block.lines);
  return block;
}

// `selected` was stored as selected and found, so a component chosen but not installed is not
// counted.
std::size_t ComponentReport::selectedCount() const {
  std::size_t count = std::ranges::count_if(lines_, &Line::selected);
  for (const auto& account : accounts_)
    count += std::ranges::count_if(account.lines, &Line::selected);
  return count;
}

// One unknown part makes the whole unknown. System lines that freed 100 and accounts that freed 50
// and 0 give 150; with one failed account, whose `freed` is never set, the result is nothing.
std::optional<std::uint64_t> ComponentReport::freedBytes() const {
  auto total = totalFreed(lines_);
  for (const auto& account : accounts_) {
    if (!total || !account.freed)
      return std::nullopt;
    *total += *account.freed;
  }
  return total;
}

// A failure counts only when the item was not found: one that was found is certainly installed,
// and keeps its ordinary status even if part of its examination failed.
bool unexaminable(const RemovalItem& item) {
  return !item.found() && item.examinationFailure();
}

}  // namespace glintwave
