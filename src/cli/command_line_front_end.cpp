/*
 * Carries out one parsed command line on a console and answers with an exit status. It first
 * settles which other accounts take part, because the later steps read accounts_ to decide whether
 * to visit any. A listing or a removal then sets the ticks on the model's items, and the reports
 * and the question are built from those. Questions, notes and errors go to the messages stream, so
 * they never mix with a report on the output stream. The last step turns the state of the model
 * and the accounts into the status.
 */
#include "cli/command_line_front_end.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/command_line_messages.h"
#include "cli/json_report.h"
#include "cli/table_report.h"
#include "engine/removal_run.h"
#include "engine/report_escaping.h"
#include "items/catalog.h"
#include "items/removal_item.h"

namespace glintwave {

namespace {

bool isSelected(const ComponentReport::Line& line) {
  return line.selected;
}

// Used for a dry run: a component that could not be examined may still be installed, so its line
// stays in the table although it is not selected.
bool isSelectedOrUnexaminable(const ComponentReport::Line& line) {
  return line.selected || !line.examined;
}

// The report as the command asks for it: one JSON object, or the table.
std::string written(const ComponentReport& report, const CommandLine& line) {
  return line.json() ? jsonReport(report) : tableReport(report);
}

// Whether the account was refused, failed, or failed to remove one of its components.
bool failed(const AccountOutcome& outcome) {
  return outcome.state == AccountOutcome::State::refused ||
         outcome.state == AccountOutcome::State::failed ||
         std::ranges::any_of(outcome.components,
                             [](const auto& component) { return component.status.isError(); });
}

// Gives the account's components the sizes they had when `probed` looked, which stay with them in
// the final report.
void keepProbedSizes(AccountOutcome& account, const std::vector<AccountOutcome>& probed) {
  // Accounts are matched by uid, not by name or position. With an empty `probed`, as in a listing
  // or with --yes, nothing matches and the account keeps the sizes it came with.
  const auto before = std::ranges::find(probed, account.account.uid,
                                        [](const auto& outcome) { return outcome.account.uid; });
  if (before == probed.end())
    return;
  for (auto& component : account.components) {
    const auto measured =
        std::ranges::find(before->components, component.name, &ComponentOutcome::name);
    // A component the earlier look did not list keeps its own size.
    if (measured != before->components.end())
      component.size = measured->size;
  }
}

// Names are compared exactly as typed, so a different case does not match.
bool chosen(const CommandLine& line, const RemovalItem& item) {
  if (line.selection() == Selection::all)
    return true;
  return std::ranges::find(line.names(), item.name()) != line.names().end();
}

// Works on its own copy of the answer. “Y” and “Yes” count as yes; an empty line or “ y” with a
// leading space counts as no. The lambda takes an unsigned char because std::tolower is undefined
// for negative values other than EOF, which a plain char can hold.
bool isYes(std::string answer) {
  std::ranges::transform(answer, answer.begin(), [](unsigned char c) { return std::tolower(c); });
  return answer == "y" || answer == "yes";
}

}  // namespace

// Only references and pointers to the collaborators are kept, so they must outlive this object.
CommandLineFrontEnd::CommandLineFrontEnd(UninstallModel& model, AccountRun* accounts,
                                         Console console, const FileManager* files,
                                         RemovalJournal* journal, ProcessRights rights)
    : model_(model),
      accountRun_(accounts),
      console_(console),
      files_(files),
      journal_(journal),
      rights_(rights) {}

ExitStatus CommandLineFrontEnd::run(const CommandLine& line) {
  switch (line.action()) {
    case CommandLineAction::help:
      console_.output << CommandLineMessages::help();
      return ExitStatus::success;
    case CommandLineAction::version:
      console_.output << "glintwave-uninstaller " GLINTWAVE_VERSION "\n";
      return ExitStatus::success;
    case CommandLineAction::list:
      // A status here means the command must stop before it lists or removes anything; nothing
      // means it may go on.
      if (const auto ended = chooseAccounts(line))
        return *ended;
      return list(line);
    case CommandLineAction::remove:
      if (const auto ended = chooseAccounts(line))
        return *ended;
      return remove(line);
    // Neither of these has work to do here, so both leave the switch and end with the usage
    // status.
    case CommandLineAction::usageError:
    case CommandLineAction::window:
      break;
  }
  console_.messages << "glintwave-uninstaller: "
                    << CommandLineMessages::usageError(line.usageError()) << '\n'
                    << CommandLineMessages::seeHelp() << '\n';
  return ExitStatus::usage;
}

// For the running user alone accounts_ stays unset, and forEachAccount() and report() then leave
// accounts out altogether.
std::optional<ExitStatus> CommandLineFrontEnd::chooseAccounts(const CommandLine& line) {
  if (line.accounts() == Accounts::own)
    return std::nullopt;
  const std::string option = line.accounts() == Accounts::every ? "--all-users" : "--user";
  // Only root can act as other accounts; anyone else would only be refused account by account.
  if (!accountRun_ || rights_ != ProcessRights::root) {
    console_.messages << "glintwave-uninstaller: " << CommandLineMessages::needsRoot(option)
                      << '\n';
    return ExitStatus::usage;
  }
  const auto chosen =
      accountRun_->choose({.kind = line.accounts() == Accounts::every ? AccountChoice::Kind::every
                                                                      : AccountChoice::Kind::named,
                           .names = line.accountNames()});
  if (!chosen) {
    console_.messages << "glintwave-uninstaller: " << chosen.failure().message << '\n';
    return ExitStatus::failure;
  }
  // One unknown name stops the whole command before any account is visited, even if the other
  // names exist. Only the first unknown one is reported, escaped for the terminal.
  if (!chosen->unknownNames.empty()) {
    console_.messages << "glintwave-uninstaller: "
                      << CommandLineMessages::unknownAccount(
                             terminalText(chosen->unknownNames.front()))
                      << '\n'
                      << CommandLineMessages::seeHelp() << '\n';
    return ExitStatus::usage;
  }
  // Set only once every check has passed. Later code tests whether it is set, not whether it is
  // empty.
  accounts_ = chosen->accounts;
  return std::nullopt;
}

// Runs the accounts one after another in the order chosen. accountRun_ needs no null check, as
// accounts_ is set only after chooseAccounts() has made one. The outcome is passed as a mutable
// reference so that `each` can adjust it or move it away.
void CommandLineFrontEnd::forEachAccount(const std::vector<std::string>& names, AccountWork work,
                                         const std::function<void(AccountOutcome&)>& each) {
  if (!accounts_)
    return;
  for (const auto& account : *accounts_) {
    AccountOutcome outcome = accountRun_->perform(account, names, work);
    each(outcome);
  }
}

std::vector<AccountOutcome> CommandLineFrontEnd::forEachAccount(
    const std::vector<std::string>& names, AccountWork work) {
  std::vector<AccountOutcome> outcomes;
  forEachAccount(names, work,
                 [&outcomes](AccountOutcome& outcome) { outcomes.push_back(std::move(outcome)); });
  return outcomes;
}

ComponentReport CommandLineFrontEnd::report(ComponentReport::Stage stage,
                                            const std::vector<AccountOutcome>& outcomes) const {
  ComponentReport report(model_, stage, sizes_);
  if (accounts_)
    report.addAccounts(outcomes);
  return report;
}

CommandLineFrontEnd::AccountsTally CommandLineFrontEnd::reportAccounts(
    const CommandLine& line, ComponentReport::Stage stage, const std::vector<std::string>& names,
    AccountWork work, const std::vector<AccountOutcome>& probed) {
  // Built without outcomes, because the head of a streamed report and the model's own freed bytes
  // are needed before the first account has run.
  ComponentReport whole = report(stage, {});
  const bool streams = line.json() && whole.withAccounts();
  AccountsTally tally{.freed = whole.freedBytes()};
  std::vector<AccountOutcome> kept;
  bool first = true;
  if (streams)
    console_.output << jsonReportHead(whole);
  forEachAccount(names, work, [&](AccountOutcome& outcome) {
    // Must come before the block is built, or the block would lack the earlier sizes.
    keepProbedSizes(outcome, probed);
    // Recording and tallying both read the outcome, so they come before the table branch moves it
    // into `kept`.
    if (work == AccountWork::remove)
      recordAccount(outcome);
    const auto block = ComponentReport::accountBlock(outcome, stage);
    tally.anyFailed = tally.anyFailed || failed(outcome);
    // One unknown amount makes the total unknown for good. With 100 bytes from the model and 50
    // from the first account the total is 150; if the second account's amount is missing it
    // becomes nothing, and a third account cannot bring it back.
    tally.freed =
        tally.freed && block.freed ? std::optional(*tally.freed + *block.freed) : std::nullopt;
    // The exchange hands over true for the first account and false for the later ones.
    if (streams)
      console_.output << jsonAccount(block, std::exchange(first, false));
    else
      kept.push_back(std::move(outcome));
  });
  if (streams) {
    // `first` is still true if no account was written, so !first tells the tail whether there was
    // one.
    console_.output << jsonReportTail(!first, tally.freed);
  } else {
    if (whole.withAccounts())
      whole.addAccounts(kept);
    console_.output << written(whole, line);
  }
  return tally;
}

// A component whose size cannot be had gets no entry, rather than an entry of zero.
void CommandLineFrontEnd::measureSizes() {
  if (!files_)
    return;
  for (const auto& item : model_.items()) {
    if (const auto size = sizeOnDisk(*item, *files_))
      sizes_[item->name()] = *size;
  }
}

ExitStatus CommandLineFrontEnd::list(const CommandLine& line) {
  // A listing chooses nothing: the window's default ticks mean nothing here.
  for (const auto& item : model_.items())
    item->setSelected(false);
  measureSizes();
  const auto tally = reportAccounts(line, ComponentReport::Stage::probed, {}, AccountWork::probe);
  return outcome(line, tally.anyFailed);
}

ExitStatus CommandLineFrontEnd::remove(const CommandLine& line) {
  // Every item is set, so default ticks do not survive. A named component that was not found stays
  // unticked.
  for (const auto& item : model_.items())
    item->setSelected(item->found() && chosen(line, *item));
  const std::vector<std::string> names =
      line.selection() == Selection::all ? componentNames() : line.names();

  // What each account holds is known only once its own child has looked; with --yes and no dry
  // run nobody needs to know it before the removal.
  const bool asks = line.dryRun() || !line.assumeYes();
  if (asks)
    measureSizes();
  // Leaves before the outcomes are collected below, so this report is streamed too and does not
  // hold all accounts at once.
  if (line.dryRun() && line.json()) {
    const auto tally =
        reportAccounts(line, ComponentReport::Stage::probed, names, AccountWork::probe);
    return outcome(line, tally.anyFailed);
  }
  // Each account is visited here only to look. The outcomes feed the preview and later lend their
  // sizes to the final report.
  const auto probed =
      asks ? forEachAccount(names, AccountWork::probe) : std::vector<AccountOutcome>{};
  const ComponentReport preview = report(ComponentReport::Stage::probed, probed);
  const std::size_t count = preview.selectedCount();

  if (line.dryRun()) {
    if (count == 0) {
      console_.messages << CommandLineMessages::nothingToRemove() << '\n';
      console_.output << tableReport(preview, isSelectedOrUnexaminable);
    } else {
      console_.messages << CommandLineMessages::wouldBeRemoved() << '\n';
      console_.output << tableReport(preview, isSelectedOrUnexaminable);
    }
    return outcome(line, std::ranges::any_of(probed, failed));
  }

  // With nothing selected there is nothing to ask, and the run goes on to its report and its
  // journal entry.
  if (count > 0 && !line.assumeYes()) {
    // Checked before anything is read, so a “y” piped in by a script does not count as consent; a
    // script has to pass --yes.
    if (!console_.inputIsTerminal) {
      console_.messages << CommandLineMessages::cannotConfirm() << '\n';
      return ExitStatus::usage;
    }
    if (!confirmed(preview)) {
      console_.messages << CommandLineMessages::nothingRemoved() << '\n';
      return ExitStatus::usage;
    }
  }

  const bool asksAdministrator =
      rights_ != ProcessRights::root && std::ranges::any_of(model_.items(), [](const auto& item) {
        return item->selected() && item->requiresAdmin();
      });
  if (asksAdministrator)
    console_.messages << CommandLineMessages::needsAdministrator() << '\n';
  // Set before the model starts, so it already holds if anything goes wrong from here on. It is
  // set even when nothing was selected.
  removalRan_ = true;
  model_.runUninstall();
  if (journal_)
    journal_->recordItems(model_.items());
  // This call does more than report: with AccountWork::remove it carries out the removal in each
  // account. The model's items are therefore recorded before those of the accounts.
  const auto tally =
      reportAccounts(line, ComponentReport::Stage::finished, names, AccountWork::remove, probed);
  // Worked out before the run is recorded, because the closing entry says whether the run
  // succeeded.
  const ExitStatus status = outcome(line, tally.anyFailed);
  recordRun(tally.freed, status);
  return status;
}

void CommandLineFrontEnd::recordAccount(const AccountOutcome& account) {
  if (!journal_)
    return;
  const auto definitions = homeComponentDefinitions(account.account.home);
  for (const auto& component : account.components) {
    const auto kind = component.status.kind();
    // Only a removal that succeeded or failed goes on record; components in any other state were
    // not acted on.
    if (kind != ItemStatus::Kind::removed && kind != ItemStatus::Kind::error)
      continue;
    // The outcome carries no paths, so they are looked up by name among the definitions for this
    // account's home. Without a match the entry is still written, with an empty list of paths.
    const auto definition =
        std::ranges::find(definitions, component.name, &RemovalItem::Definition::name);
    journal_->recordComponent(
        {.name = component.name,
         .paths = definition == definitions.end() ? std::vector<std::string>{} : definition->paths,
         .account = account.account.name,
         .accountUid = account.account.uid,
         .status = component.status,
         .freedBytes = component.freed,
         .ranAs = account.account.name,
         .ranAsUid = account.account.uid});
  }
}

void CommandLineFrontEnd::recordRun(std::optional<std::uint64_t> freed, ExitStatus status) {
  if (!journal_)
    return;
  journal_->recordRun(freed, status != ExitStatus::success);
  // Logging never decides a removal; it is only said, once, that none of it is on record.
  if (!journal_->everyEntryWritten())
    console_.messages << CommandLineMessages::nothingJournaled() << '\n';
}

bool CommandLineFrontEnd::confirmed(const ComponentReport& report) {
  const std::size_t count = report.selectedCount();
  // The table and the question go to the messages stream, which keeps the output for the final
  // report. The flush is needed because the question ends without a line break.
  console_.messages << CommandLineMessages::willBeRemoved() << '\n'
                    << tableReport(report, isSelected) << CommandLineMessages::removeThese(count)
                    << ' ' << std::flush;
  std::string answer;
  // End of input or a read error counts as no. The line break moves the next message off the
  // question's line.
  if (!std::getline(console_.input, answer)) {
    console_.messages << '\n';
    return false;
  }
  return isYes(answer);
}

// The first match wins: a refused authorisation hides a failed account, and a failure hides a
// component that could not be examined.
ExitStatus CommandLineFrontEnd::outcome(const CommandLine& line, bool accountFailed) const {
  const auto& items = model_.items();
  if (std::ranges::any_of(items,
                          [](const auto& item) { return endedByAuthorisationRefusal(*item); }))
    return ExitStatus::notAuthorised;
  if (model_.hadFailures() || accountFailed)
    return ExitStatus::failure;
  // A component the command concerns that could not be examined may still be installed.
  const bool unexaminableAmong = std::ranges::any_of(items, [&](const auto& item) {
    // A listing concerns every item, but it names none, so chosen() alone would miss them. In a
    // removal, an unexaminable component that was not asked for leaves the status alone.
    return unexaminable(*item) && (line.action() == CommandLineAction::list || chosen(line, *item));
  });
  return unexaminableAmong ? ExitStatus::failure : ExitStatus::success;
}

}  // namespace glintwave
