#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/component_report.h"
#include "engine/account_run.h"
#include "engine/removal_journal.h"
#include "model/uninstall_model.h"

namespace glintwave {

// The command line's exit statuses.
enum class ExitStatus {
  // Every selected component was removed, or there was nothing to do.
  success = 0,
  // At least one component failed.
  failure = 1,
  // The arguments were wrong, or the removal was not confirmed.
  usage = 2,
  // The administrator's authorisation was cancelled or refused; nothing system-wide was touched.
  notAuthorised = 3,
  // The report could not be written to standard output (a full disk, a closed output, a broken
  // pipe). It wins over every other status: whoever reads the status has no report to read.
  reportLost = 4,
};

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
  // record.
  CommandLineFrontEnd(UninstallModel& model, AccountRun* accounts, Console console,
                      const FileManager* files = nullptr, RemovalJournal* journal = nullptr);

  ExitStatus run(const CommandLine& line);

  // Whether run() had the model remove anything, so that a report lost afterwards can say so.
  bool removalRan() const { return removalRan_; }

 private:
  ExitStatus list(const CommandLine& line);
  ExitStatus remove(const CommandLine& line);
  // The accounts the command names, or the exit status that ends it when they cannot be had.
  std::optional<ExitStatus> chooseAccounts(const CommandLine& line);
  // Does `work` for every chosen account's home components among `names`.
  std::vector<AccountOutcome> forEachAccount(const std::vector<std::string>& names,
                                             AccountWork work);
  // A report of the model's components and, when the command names accounts, of `outcomes`.
  ComponentReport report(ComponentReport::Stage stage,
                         const std::vector<AccountOutcome>& outcomes) const;
  // Measures each of the model's installed components for the reports.
  void measureSizes();
  // Puts what the removal did on record: each component acted on, then the run.
  void record(const std::vector<AccountOutcome>& outcomes, const ComponentReport& finished,
              ExitStatus status);
  // Asks on the terminal whether the selected components may go.
  bool confirmed(const ComponentReport& report);
  ExitStatus outcome(const std::vector<AccountOutcome>& outcomes) const;
  // Whether a component of the model that `line` concerns could not be examined, so it may be
  // installed.
  bool unexaminableAmong(const CommandLine& line) const;

  UninstallModel& model_;
  AccountRun* accountRun_;
  Console console_;
  // The accounts the command names; nothing when it handles only the running user's.
  std::optional<std::vector<Account>> accounts_;
  const FileManager* files_;
  RemovalJournal* journal_;
  // The sizes measured for the model's components, once measured.
  ComponentReport::Sizes sizes_;
  bool removalRan_ = false;
};

// Runs the command line for `line` on the real machine, with the user's translations, and
// returns the process's exit status. Needs no display. The report is written to standard output
// once, at the end; when that write fails, a sentence on standard error says why and whether the
// removal ran, and the status is ExitStatus::reportLost.
int runCommandLine(int& argc, char** argv, const CommandLine& line);

// Whether the window has a display to open on: an X or Wayland display in the environment, or a
// platform chosen for the toolkit by its own option or variable.
bool displayAvailable(const std::vector<std::string>& arguments);

// Says on standard error, in the user's language, that there is no display and how to use the
// command line instead; returns the exit status for it.
int reportNoDisplay(int& argc, char** argv);

}  // namespace glintwave
