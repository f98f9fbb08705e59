#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/component_report.h"
#include "cli/exit_status.h"
#include "engine/account_run.h"
#include "engine/removal_journal.h"
#include "model/uninstall_model.h"

namespace glintwave {

// Whether the process runs with root rights: only root acts as other accounts, and anyone else
// needs an administrator's authorisation for the system-wide components.
enum class ProcessRights { ordinary, root };

// Where the command line reads its answer and writes its report and its messages.
struct Console {
  std::istream& input;
  // The report alone: the JSON object, or the text lines.
  std::ostream& output;
  // Everything else: questions, notes and errors.
  std::ostream& messages;
  bool inputIsTerminal;
};

// The command line's front end: lists the model's components, or selects the ones asked for,
// confirms, has the model remove them and reports each one's outcome; with --all-users or --user,
// it does the same for other accounts' home components through `accounts`. It owns nothing; the
// model and the account run do the removal, exactly as for the window, and this class never moves
// the program anywhere.
class CommandLineFrontEnd {
 public:
  // `accounts` may be null when no command of this front end names other accounts; `files`
  // measures the model's components for a listing; `journal`, when given, puts every removal on
  // record; `rights` are the process's.
  CommandLineFrontEnd(UninstallModel& model, AccountRun* accounts, Console console,
                      const FileManager* files = nullptr, RemovalJournal* journal = nullptr,
                      ProcessRights rights = ProcessRights::ordinary);

  ExitStatus run(const CommandLine& line);

  // Whether run() had the model remove anything, so that a report lost afterwards can say so.
  bool removalRan() const { return removalRan_; }

 private:
  ExitStatus list(const CommandLine& line);
  ExitStatus remove(const CommandLine& line);
  // The accounts the command names, or the exit status that ends it when they cannot be had.
  std::optional<ExitStatus> chooseAccounts(const CommandLine& line);
  // What the command still needs of the accounts once their blocks are written: whether one of
  // them failed, and what the whole run freed (nothing when any part of it is not known).
  struct AccountsTally {
    bool anyFailed = false;
    std::optional<std::uint64_t> freed;
  };

  // Does `work` for every chosen account's home components among `names`, handing each outcome to
  // `each` as its account's run ends.
  void forEachAccount(const std::vector<std::string>& names, AccountWork work,
                      const std::function<void(AccountOutcome&)>& each);
  std::vector<AccountOutcome> forEachAccount(const std::vector<std::string>& names,
                                             AccountWork work);
  // A report of the model's components and, when the command names accounts, of `outcomes`.
  ComponentReport report(ComponentReport::Stage stage,
                         const std::vector<AccountOutcome>& outcomes) const;
  // Writes the report, at `stage`, of the model's components and of every chosen account's
  // outcome of `work`, with the sizes `probed` found: as JSON, each account's block as soon as its
  // run ends, so that a run over many accounts holds one account at a time; as the table, which
  // lines up every account's rows, once all have ended. A removal's components go on record as
  // each account ends.
  AccountsTally reportAccounts(const CommandLine& line, ComponentReport::Stage stage,
                               const std::vector<std::string>& names, AccountWork work,
                               const std::vector<AccountOutcome>& probed = {});
  // Measures each of the model's installed components for the reports.
  void measureSizes();
  // Puts an account's removal on record: each of its components acted on.
  void recordAccount(const AccountOutcome& account);
  // Puts the end of the run on record, after every component.
  void recordRun(std::optional<std::uint64_t> freed, ExitStatus status);
  // Asks on the terminal whether the selected components may go.
  bool confirmed(const ComponentReport& report);
  // The exit status once the command has run: the authorisation refused, a failure of the model
  // or of an account, or a component `line` concerns that could not be examined, so it may be
  // installed.
  ExitStatus outcome(const CommandLine& line, bool accountFailed) const;

  UninstallModel& model_;
  AccountRun* accountRun_;
  Console console_;
  // The accounts the command names; nothing when it handles only the running user's.
  std::optional<std::vector<Account>> accounts_;
  const FileManager* files_;
  RemovalJournal* journal_;
  ProcessRights rights_;
  // The sizes measured for the model's components, once measured.
  ComponentReport::Sizes sizes_;
  bool removalRan_ = false;
};

}  // namespace glintwave
