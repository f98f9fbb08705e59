/*
 * Carries out a parsed command line on the removal model and, for root, on other accounts, then
 * reports the result. runCommandLine prepares the process, builds the services and calls run,
 * which answers directly or goes on to list or remove. Both first settle the accounts through
 * chooseAccounts, whose result forEachAccount and report read later. The report gathers in a
 * string and is written once at the end, while messages go to standard error at once. If that
 * write fails, its own exit status replaces that of the run.
 */
#include "app/command_line_front_end.h"

#include "app/machine.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/display_session.h"
#include "app/translations.h"
#include "engine/report_escaping.h"
#include "items/catalog.h"
#include "items/removal_item.h"

namespace glintwave {

namespace {

// Every component's name, in catalog order, separated by ", ".
std::string nameList() {
  std::string list;
  for (const auto& name : componentNames())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Every text below is marked with QT_TRANSLATE_NOOP for lupdate and translated here at run time.
std::string translated(const char* text) {
  return QCoreApplication::translate("CommandLine", text).toStdString();
}

// Fills %1 with the argument. The size is passed along because a string_view need not end in a
// null character.
std::string translated(const char* text, std::string_view argument) {
  return QCoreApplication::translate("CommandLine", text)
      .arg(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())))
      .toStdString();
}

std::string helpText() {
  //: Every line at most 80 columns wide once %1 is filled in (a wide character takes two), and the
  //: descriptions of the options, like those of the exit statuses, start in one column.
  return QCoreApplication::translate(
             "CommandLine",
             "Usage: glintwave-uninstaller [--list | --remove (--all | NAME...)] [OPTION...]\n"
             "Removes the Glintwave audio plug-in. Without options it opens its window.\n"
             "\n"
             "  --list            list the components, whether each is installed and whether\n"
             "                    it needs administrator rights\n"
             "  --remove NAME...  remove the named components that are installed\n"
             "  --remove --all    remove every component that is installed\n"
             "  --yes             remove without asking first\n"
             "  --dry-run         show what would be removed, and remove nothing\n"
             "  --json            write the report as one JSON object to standard output\n"
             "  --all-users       as root: also the home components of every account\n"
             "  --user ACCOUNT...\n"
             "                    as root: also the home components of the named accounts\n"
             "  --account-timeout SECONDS\n"
             "                    give up on an account's removal after SECONDS (default 300)\n"
             "  --help            show this help and end\n"
             "  --version         show the version and end\n"
             "\n"
             "Components: %1\n"
             "\n"
             "Exit status:\n"
             "  0  every selected component removed, or nothing to do\n"
             "  1  at least one component failed or could not be examined\n"
             "  2  wrong arguments, or the removal was not confirmed\n"
             "  3  the administrator's authorisation was cancelled or refused, or could not\n"
             "     be asked for, or the root side refused the batch: nothing system-wide was\n"
             "     touched\n"
             "  4  the report could not be written to standard output\n")
      .arg(QString::fromStdString(nameList()))
      .toStdString();
}

std::string usageErrorText(const UsageError& error) {
  // What was typed reaches the terminal escaped: an argument may come from a script's variables.
  const std::string argument = terminalText(error.argument);
  switch (error.kind) {
    case UsageError::Kind::unknownOption:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unknown option “%1”."), argument);
    case UsageError::Kind::unknownComponent:
      // Both values go into one arg() call, which fills the places in a single pass. With two
      // chained calls, a typed name containing %2 would itself be taken for a place to fill.
      return QCoreApplication::translate("CommandLine",
                                         "Unknown component “%1”. The components are: %2.")
          .arg(QString::fromStdString(argument), QString::fromStdString(nameList()))
          .toStdString();
    case UsageError::Kind::listAndRemove:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "--list and --remove cannot be used together."));
    case UsageError::Kind::noSelection:
      return translated(QT_TRANSLATE_NOOP(
          "CommandLine", "--remove needs --all or the names of the components to remove."));
    case UsageError::Kind::allAndNames:
      return translated(QT_TRANSLATE_NOOP(
          "CommandLine", "--remove takes either --all or names of components, not both."));
    case UsageError::Kind::needsRemove:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --remove."),
                        argument);
    case UsageError::Kind::needsListOrRemove:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --list or --remove."),
          argument);
    case UsageError::Kind::unexpectedArgument:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument “%1”."), argument);
    case UsageError::Kind::allUsersAndUser:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "--all-users and --user cannot be used together."));
    case UsageError::Kind::noAccountNames:
      return translated(QT_TRANSLATE_NOOP("CommandLine", "--user needs the names of accounts."));
    case UsageError::Kind::needsAccounts:
      return translated(
          QT_TRANSLATE_NOOP("CommandLine", "%1 can only be used with --all-users or --user."),
          argument);
    case UsageError::Kind::badTimeout:
      return translated(QT_TRANSLATE_NOOP("CommandLine",
                                          "--account-timeout needs a number of seconds from 1 to "
                                          "86400, not “%1”."),
                        argument);
    case UsageError::Kind::none:
      break;
  }
  return {};
}

std::string seeHelp() {
  return translated(
      QT_TRANSLATE_NOOP("CommandLine", "Run glintwave-uninstaller --help to see the options."));
}

bool isSelected(const ComponentReport::Line& line) {
  return line.selected;
}

bool isSelectedOrUnexaminable(const ComponentReport::Line& line) {
  return line.selected || !line.examined;
}

// Tells a component that could not be looked at from one that is simply absent: neither is found,
// but only the first carries an examination failure.
bool unexaminable(const RemovalItem& item) {
  return !item.found() && item.examinationFailure();
}

// A descriptor of the three standard ones that the caller left closed is opened on /dev/null for
// reading: a file the run opens later cannot take its number and receive the report, and a write
// to it fails (EBADF) as a write to the closed descriptor would.
void occupyClosedStandardDescriptors() {
  // Ascending order matters, since open returns the lowest free number. If the caller closed 0 and
  // 1, the first round opens 0 and the second opens 1, each landing on the descriptor it is meant
  // for.
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
      continue;
    const int opened = ::open("/dev/null", O_RDONLY);
    // Needed only when open returned another number; the copy then takes the right place and the
    // extra descriptor is closed. If open failed, the descriptor stays closed.
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

void ignoreSignal(int) {}

// A reader that went away makes the write fail with EPIPE rather than end the process unheard. A
// handler, unlike SIG_IGN, does not reach the programs the run starts: exec resets it.
void catchBrokenPipes() {
  // The braces zero the flags too, so SA_RESETHAND is not set and the handler stays in place after
  // the first broken pipe.
  struct sigaction action {};
  action.sa_handler = ignoreSignal;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

// Writes all of `text` to the descriptor; the error of the write that failed, if one did.
std::optional<std::error_code> writeAll(int descriptor, std::string_view text) {
  // A write may take only part of the text: if 4 of 10 bytes go out, the next round writes the
  // other 6. Empty text makes no write and so gives no error.
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    // A signal interrupted the call before any byte was written, so the same text is tried again.
    if (written < 0 && errno == EINTR)
      continue;
    // A write that returns 0 does not set errno, so EIO stands in for it; otherwise the loop could
    // go on forever without progress. Bytes written in earlier rounds stay written.
    if (written <= 0)
      return std::error_code(written < 0 ? errno : EIO, std::generic_category());
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// The process ends with the status for a lost report, so once a removal has run, this text is the
// only place where the status it earned is still told.
std::string lostReportText(const std::error_code& error, bool removalRan, ExitStatus status) {
  const QString reason = QString::fromStdString(error.message());
  if (!removalRan)
    return QCoreApplication::translate(
               "CommandLine",
               "The report could not be written to standard output: %1. Nothing was removed.")
        .arg(reason)
        .toStdString();
  return QCoreApplication::translate("CommandLine",
                                     "The report could not be written to standard output: %1. "
                                     "The removal has run, and its exit status would have been %2.")
      .arg(reason)
      .arg(static_cast<int>(status))
      .toStdString();
}

// A name that fits no item of the model selects nothing here. That happens when the model holds
// the system components alone and a home component is named; the name still reaches the accounts
// through forEachAccount.
bool chosen(const CommandLine& line, const RemovalItem& item) {
  if (line.selection() == Selection::all)
    return true;
  return std::ranges::find(line.names(), item.name()) != line.names().end();
}

bool isYes(std::string answer) {
  // The parameter is unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char can hold for bytes outside ASCII. “Y” and “YES” are accepted; an empty
  // answer or “ y” with a space is not.
  std::ranges::transform(answer, answer.begin(), [](unsigned char c) { return std::tolower(c); });
  return answer == "y" || answer == "yes";
}

}  // namespace

// The three pointers may be null and are not owned. Without files no sizes are measured, without a
// journal nothing is recorded, and without an account run chooseAccounts turns down any request
// for other accounts.
CommandLineFrontEnd::CommandLineFrontEnd(UninstallModel& model, AccountRun* accounts,
                                         Console console, const FileManager* files,
                                         RemovalJournal* journal)
    : model_(model), accountRun_(accounts), console_(console), files_(files), journal_(journal) {}

ExitStatus CommandLineFrontEnd::run(const CommandLine& line) {
  switch (line.action()) {
    case CommandLineAction::help:
      console_.output << helpText();
      return ExitStatus::success;
    case CommandLineAction::version:
      // The version is joined to its neighbours by the preprocessor and compiler, so
      // GLINTWAVE_VERSION must be defined as a string literal.
      console_.output << "glintwave-uninstaller " GLINTWAVE_VERSION "\n";
      return ExitStatus::success;
    case CommandLineAction::list:
      // A value here is the exit status to end with at once; an empty result means the accounts
      // are settled and the action can go on.
      if (const auto ended = chooseAccounts(line))
        return *ended;
      return list(line);
    case CommandLineAction::remove:
      if (const auto ended = chooseAccounts(line))
        return *ended;
      return remove(line);
    case CommandLineAction::usageError:
    // The window action has no work here and gets the same answer as a usage error.
    case CommandLineAction::window:
      break;
  }
  console_.messages << "glintwave-uninstaller: " << usageErrorText(line.usageError()) << '\n'
                    << seeHelp() << '\n';
  return ExitStatus::usage;
}

// Returns the status to end with, or nothing when the run may go on. accounts_ is set only on the
// last path, after every check has passed, so a set accounts_ also guarantees that accountRun_ is
// not null.
std::optional<ExitStatus> CommandLineFrontEnd::chooseAccounts(const CommandLine& line) {
  if (line.accounts() == Accounts::own)
    return std::nullopt;
  const std::string option = line.accounts() == Accounts::every ? "--all-users" : "--user";
  // Only root can act as other accounts; anyone else would only be refused account by account.
  if (!accountRun_ || ::geteuid() != 0) {
    console_.messages << "glintwave-uninstaller: "
                      << translated(QT_TRANSLATE_NOOP("CommandLine",
                                                      "%1 needs root rights: run it as root, for "
                                                      "example with sudo. Nothing was removed."),
                                    option)
                      << '\n';
    return ExitStatus::usage;
  }
  const auto chosen =
      accountRun_->choose({.kind = line.accounts() == Accounts::every ? AccountChoice::Kind::every
                                                                      : AccountChoice::Kind::named,
                           .names = line.accountNames()});
  // The arguments were in order but the accounts could not be determined, so this ends as a
  // failure and not as wrong usage.
  if (!chosen) {
    console_.messages << "glintwave-uninstaller: " << chosen.failure().message << '\n';
    return ExitStatus::failure;
  }
  // One unknown name stops the whole run before anything is removed, for the known accounts as
  // well; only the first unknown name is shown.
  if (!chosen->unknownNames.empty()) {
    console_.messages << "glintwave-uninstaller: "
                      << translated(QT_TRANSLATE_NOOP("CommandLine", "Unknown account “%1”."),
                                    terminalText(chosen->unknownNames.front()))
                      << '\n'
                      << seeHelp() << '\n';
    return ExitStatus::usage;
  }
  // Set even when the list is empty, which differs from not set: the report then still takes its
  // accounts part.
  accounts_ = chosen->accounts;
  return std::nullopt;
}

// Works through the accounts one after another and returns one outcome for each, in the same
// order. When no accounts were chosen the loop has nothing to visit, so accountRun_, which may
// then be null, is not touched.
std::vector<AccountOutcome> CommandLineFrontEnd::forEachAccount(
    const std::vector<std::string>& names, AccountWork work) {
  std::vector<AccountOutcome> outcomes;
  for (const auto& account : accounts_.value_or(std::vector<Account>{}))
    outcomes.push_back(accountRun_->perform(account, names, work));
  return outcomes;
}

ComponentReport CommandLineFrontEnd::report(ComponentReport::Stage stage,
                                            const std::vector<AccountOutcome>& outcomes) const {
  ComponentReport report(model_, stage, sizes_);
  // Whether accounts were asked for decides this, not whether there are outcomes: with --yes the
  // preview is built from an empty list.
  if (accounts_)
    report.addAccounts(outcomes);
  return report;
}

// Must run before the removal, as there is nothing left to measure afterwards. The sizes stay in
// sizes_, so the final report can show them too. An item whose size cannot be told gets no entry,
// and the accounts' components bring their sizes in their own outcomes.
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
  const auto outcomes = forEachAccount({}, AccountWork::probe);
  const ComponentReport listing = report(ComponentReport::Stage::probed, outcomes);
  console_.output << (line.json() ? listing.json() : listing.text());
  const ExitStatus status = outcome(outcomes);
  // Only success is turned into failure; a more specific status, such as a refused authorisation,
  // is kept.
  return status == ExitStatus::success && unexaminableAmong(line) ? ExitStatus::failure : status;
}

ExitStatus CommandLineFrontEnd::remove(const CommandLine& line) {
  // Sets every item one way or the other, so no default tick survives. Naming a component that is
  // not installed leaves it unselected: the count can then be 0, nothing is asked and the run can
  // still succeed.
  for (const auto& item : model_.items())
    item->setSelected(item->found() && chosen(line, *item));
  // The accounts get names and not items, because the model knows nothing of what they hold; --all
  // therefore stands for the whole catalog.
  const std::vector<std::string> names =
      line.selection() == Selection::all ? componentNames() : line.names();

  // What each account holds is known only once its own child has looked; with --yes and no dry
  // run nobody needs to know it before the removal.
  const bool asks = line.dryRun() || !line.assumeYes();
  if (asks)
    measureSizes();
  const auto probed =
      asks ? forEachAccount(names, AccountWork::probe) : std::vector<AccountOutcome>{};
  const ComponentReport preview = report(ComponentReport::Stage::probed, probed);
  // With --yes and no dry run this leaves out the accounts' components, as they were not probed.
  // The count is read only in the dry run and before the question, and in both cases the probe has
  // taken place.
  const std::size_t count = preview.selectedCount();

  // The headings go to the messages and the report to the output, so redirected output holds the
  // report alone.
  if (line.dryRun()) {
    if (line.json()) {
      console_.output << preview.json();
    } else if (count == 0) {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing to remove."))
                        << '\n';
      // Printed even with nothing to remove, since components that could not be examined still
      // have to be shown.
      console_.output << preview.text(isSelectedOrUnexaminable);
    } else {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine",
                                                        "These components would be removed:"))
                        << '\n';
      console_.output << preview.text(isSelectedOrUnexaminable);
    }
    const ExitStatus status = outcome(probed);
    return status == ExitStatus::success && unexaminableAmong(line) ? ExitStatus::failure : status;
  }

  if (count > 0 && !line.assumeYes()) {
    // Answers are taken from a terminal only: piping “y” into the program removes nothing and ends
    // with the usage status. With a count of 0 this point is not reached.
    if (!console_.inputIsTerminal) {
      console_.messages << translated(QT_TRANSLATE_NOOP(
                               "CommandLine",
                               "Nothing was removed: standard input is not a terminal, so the "
                               "removal cannot be confirmed. Add --yes to remove without asking."))
                        << '\n';
      return ExitStatus::usage;
    }
    if (!confirmed(preview)) {
      console_.messages << translated(QT_TRANSLATE_NOOP("CommandLine", "Nothing was removed."))
                        << '\n';
      return ExitStatus::usage;
    }
  }

  // Root needs no prompt, and neither does a selection without privileged components. The notice
  // has to come before runUninstall, during which the authorisation is asked for.
  const bool asksAdministrator =
      ::geteuid() != 0 && std::ranges::any_of(model_.items(), [](const auto& item) {
        return item->selected() && item->requiresAdmin();
      });
  if (asksAdministrator)
    console_.messages << translated(QT_TRANSLATE_NOOP(
                             "CommandLine",
                             "The system-wide components need an administrator's authorisation."))
                      << '\n';
  // Set before the removal starts and left false by a listing, a dry run or a declined question.
  // lostReportText relies on it to say whether anything may have been removed.
  removalRan_ = true;
  model_.runUninstall();
  // The accounts follow the model's own components whatever became of those, so a failure or
  // refusal there does not hold them back.
  auto removed = forEachAccount(names, AccountWork::remove);
  // The sizes an account's components had when probed stay with them in the final report.
  for (auto& account : removed) {
    // Accounts are matched by uid and their components by name. With --yes nothing was probed, so
    // no account matches and each component keeps the size its removal outcome gave.
    const auto before = std::ranges::find(probed, account.account.uid,
                                          [](const auto& outcome) { return outcome.account.uid; });
    if (before == probed.end())
      continue;
    for (auto& component : account.components) {
      const auto measured =
          std::ranges::find(before->components, component.name, &ComponentOutcome::name);
      if (measured != before->components.end())
        component.size = measured->size;
    }
  }
  const ComponentReport finished = report(ComponentReport::Stage::finished, removed);
  console_.output << (line.json() ? finished.json() : finished.text());
  ExitStatus status = outcome(removed);
  status = status == ExitStatus::success && unexaminableAmong(line) ? ExitStatus::failure : status;
  record(removed, finished, status);
  return status;
}

// Records the model's items, then the accounts' components, and last the run as a whole with the
// bytes freed. It needs the final status, after unexaminable components have been counted in,
// because anything but success marks the run as failed.
void CommandLineFrontEnd::record(const std::vector<AccountOutcome>& outcomes,
                                 const ComponentReport& finished, ExitStatus status) {
  if (!journal_)
    return;
  journal_->recordItems(model_.items());
  for (const auto& account : outcomes) {
    // An account's outcome names its components without their paths, so these are worked out again
    // from its home folder.
    const auto definitions = homeComponentDefinitions(account.account.home);
    for (const auto& component : account.components) {
      const auto kind = component.status.kind();
      // Only components that were removed or failed are recorded; one that was absent or left
      // alone gets no entry.
      if (kind != ItemStatus::Kind::removed && kind != ItemStatus::Kind::error)
        continue;
      const auto definition =
          std::ranges::find(definitions, component.name, &RemovalItem::Definition::name);
      // The account appears twice, as the owner of the files and as the user the removal ran as,
      // because the work in a home is done with that account's own rights. A name without a
      // definition is still recorded, with no paths.
      journal_->recordComponent({.name = component.name,
                                 .paths = definition == definitions.end()
                                              ? std::vector<std::string>{}
                                              : definition->paths,
                                 .account = account.account.name,
                                 .accountUid = account.account.uid,
                                 .status = component.status,
                                 .freedBytes = component.freed,
                                 .ranAs = account.account.name,
                                 .ranAsUid = account.account.uid});
    }
  }
  journal_->recordRun(finished.freedBytes(), status != ExitStatus::success);
  // Logging never decides a removal; it is only said, once, that none of it is on record.
  if (!journal_->everyEntryWritten())
    console_.messages << translated(QT_TRANSLATE_NOOP(
                             "CommandLine",
                             "No entry was written to the system journal: it is not running."))
                      << '\n';
}

// Shows what is selected and reads one line as the answer. The prompt ends without a line break,
// so it is flushed to be visible before the read waits.
bool CommandLineFrontEnd::confirmed(const ComponentReport& report) {
  const std::size_t count = report.selectedCount();
  console_.messages
      << translated(QT_TRANSLATE_NOOP("CommandLine", "These components will be removed:")) << '\n'
      << report.text(isSelected)
      << (count == 1
              ? translated(QT_TRANSLATE_NOOP("CommandLine", "Remove this component? [y/N]"))
              : translated(QT_TRANSLATE_NOOP("CommandLine", "Remove these %1 components? [y/N]"),
                           std::to_string(count)))
      << ' ' << std::flush;
  std::string answer;
  // End of input, such as Ctrl-D, counts as no; the line break finishes the prompt's line.
  if (!std::getline(console_.input, answer)) {
    console_.messages << '\n';
    return false;
  }
  return isYes(answer);
}

// A refused authorisation outranks other failures: if a home component failed and the
// administrator's prompt was cancelled, the result is notAuthorised. Only the model's items can
// lead to that status; an error in an account's component counts as a plain failure.
ExitStatus CommandLineFrontEnd::outcome(const std::vector<AccountOutcome>& outcomes) const {
  const auto& items = model_.items();
  if (std::ranges::any_of(items,
                          [](const auto& item) { return endedByAuthorisationRefusal(*item); }))
    return ExitStatus::notAuthorised;
  const bool accountFailed = std::ranges::any_of(outcomes, [](const AccountOutcome& outcome) {
    return outcome.state == AccountOutcome::State::refused ||
           outcome.state == AccountOutcome::State::failed ||
           std::ranges::any_of(outcome.components,
                               [](const auto& component) { return component.status.isError(); });
  });
  return model_.hadFailures() || accountFailed ? ExitStatus::failure : ExitStatus::success;
}

// A listing is concerned with every item, a removal only with those that were asked for. Accounts
// are not looked at here.
bool CommandLineFrontEnd::unexaminableAmong(const CommandLine& line) const {
  return std::ranges::any_of(model_.items(), [&](const auto& item) {
    return unexaminable(*item) && (line.action() == CommandLineAction::list || chosen(line, *item));
  });
}

int runCommandLine(int& argc, char** argv, const CommandLine& line) {
  // Has to come first: a file or pipe opened earlier could already have taken the number of a
  // closed standard descriptor.
  occupyClosedStandardDescriptors();
  // The process that runs the removals as other accounts is forked before the toolkit is loaded
  // and before anything else is read: each account's child is a copy of it.
  const bool actsAsAccounts =
      line.accounts() != Accounts::own && ::geteuid() == 0 &&
      (line.action() == CommandLineAction::list || line.action() == CommandLineAction::remove);
  const auto accountProcesses = actsAsAccounts ? startAccountProcesses() : nullptr;
  // Installed after the account process was started, since a fork would hand the handler on to the
  // child.
  catchBrokenPipes();
  QCoreApplication application(argc, argv);
  const Translations translations(QLocale::system());
  Machine machine;
  // With other accounts named, the running user's home is just one account among them, handled
  // as they are; the model then holds the system components alone.
  auto model = line.accounts() == Accounts::own
                   ? std::make_unique<UninstallModel>(machine.home(), machine.files, machine.bridge)
                   : std::make_unique<UninstallModel>(
                         buildItems(systemComponentDefinitions(), machine.files), machine.files,
                         machine.bridge);
  // Stays empty when no account process was started; chooseAccounts then sees a null pointer and
  // ends the run if other accounts were asked for.
  std::optional<AccountRun> accounts;
  if (accountProcesses)
    accounts.emplace(machine.accounts, *accountProcesses, machine.accountWays,
                     line.accountTimeout().value_or(AccountRun::kDefaultTimeout));
  // The report is kept until the end and written in one go, so that its one write decides
  // whether it arrived.
  std::ostringstream report;
  RemovalJournal journal(machine.journal, FrontEnd::commandLine, machine.invocation);
  CommandLineFrontEnd frontEnd(*model, accounts ? &*accounts : nullptr,
                               {.input = std::cin,
                                .output = report,
                                .messages = std::cerr,
                                .inputIsTerminal = ::isatty(STDIN_FILENO) == 1},
                               &machine.files, &journal);
  const ExitStatus status = frontEnd.run(line);
  // Runs after the removal, so a failure here cannot undo anything and only changes what is said
  // and returned. A usage error leaves the report empty, which writes nothing and keeps its own
  // status.
  if (const auto error = writeAll(STDOUT_FILENO, report.view())) {
    std::cerr << "glintwave-uninstaller: " << lostReportText(*error, frontEnd.removalRan(), status)
              << '\n';
    return static_cast<int>(ExitStatus::reportLost);
  }
  return static_cast<int>(status);
}

// Looks only at settings and does not try to connect. A variable that is set but empty counts as
// not set: with DISPLAY="" and nothing in the other two, the arguments decide.
bool displayAvailable(const std::vector<std::string>& arguments) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value && *value)
      return true;
  }
  return namesToolkitPlatform(arguments);
}

int reportNoDisplay(int& argc, char** argv) {
  QCoreApplication application(argc, argv);
  const Translations translations(QLocale::system());
  std::cerr << translated(QT_TRANSLATE_NOOP(
                   "CommandLine",
                   "No display found. Run glintwave-uninstaller --help to remove from a terminal."))
            << '\n';
  return static_cast<int>(ExitStatus::usage);
}

}  // namespace glintwave
