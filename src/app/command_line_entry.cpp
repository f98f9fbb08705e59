/*
 * Prepares the process for a run without a window, builds the services and hands them to the
 * command-line session, whose result becomes the exit status. The order matters: the descriptors
 * and the account processes come before the application object, and the services come after it.
 * The locals are destroyed in reverse order, so the model, the account run and the journal go
 * before the machine they were built on.
 */
#include "app/command_line_entry.h"

#include <QCoreApplication>
#include <QLocale>
#include <memory>
#include <optional>

#include "app/machine.h"
#include "app/translations.h"
#include "cli/command_line_messages.h"
#include "cli/command_line_session.h"
#include "engine/account_run.h"
#include "engine/removal_journal.h"
#include "items/catalog.h"
#include "model/uninstall_model.h"

namespace glintwave {

int runCommandLine(int& argc, char** argv, const CommandLine& line) {
  PosixStandardStreams::occupyClosedDescriptors();
  const ProcessRights rights = runsAsRoot() ? ProcessRights::root : ProcessRights::ordinary;
  const bool actsAsAccounts =
      line.accounts() != Accounts::own && rights == ProcessRights::root &&
      (line.action() == CommandLineAction::list || line.action() == CommandLineAction::remove);
  // Null unless root lists or removes for other accounts; `accounts` below then stays empty and
  // the session receives a null pointer.
  const auto accountProcesses = actsAsAccounts ? startAccountProcesses() : nullptr;
  PosixStandardStreams::catchBrokenPipes();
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
  std::optional<AccountRun> accounts;
  if (accountProcesses)
    accounts.emplace(machine.accounts, *accountProcesses, machine.accountWays,
                     line.accountTimeout().value_or(AccountRun::kDefaultTimeout));
  RemovalJournal journal(machine.journal, FrontEnd::commandLine, machine.invocation);
  return runCommandLineSession(line, {.model = *model,
                                      .accounts = accounts ? &*accounts : nullptr,
                                      .streams = machine.streams,
                                      .files = machine.files,
                                      .journal = journal,
                                      .rights = rights});
}

// Uses QCoreApplication, which unlike the GUI application classes needs no display, so the message
// can still be translated.
int reportNoDisplay(int& argc, char** argv) {
  QCoreApplication application(argc, argv);
  const Translations translations(QLocale::system());
  PosixStandardStreams().messages() << CommandLineMessages::noDisplay() << '\n';
  return static_cast<int>(ExitStatus::usage);
}

}  // namespace glintwave
