#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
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
// confirms, has the model remove them and reports each one's outcome. It owns nothing; the model
// does the removal, exactly as for the window, and this class never moves the program anywhere.
class CommandLineFrontEnd {
 public:
  CommandLineFrontEnd(UninstallModel& model, Console console);

  ExitStatus run(const CommandLine& line);

 private:
  ExitStatus list(const CommandLine& line);
  ExitStatus remove(const CommandLine& line);
  // Asks on the terminal whether the selected components may go.
  bool confirmed(std::size_t count);
  ExitStatus outcome() const;

  UninstallModel& model_;
  Console console_;
};

// Runs the command line for `line` on the real machine, with the user's translations, and
// returns the process's exit status. Needs no display.
int runCommandLine(int& argc, char** argv, const CommandLine& line);

// Whether the window has a display to open on: an X or Wayland display in the environment, or a
// platform chosen for the toolkit by its own option or variable.
bool displayAvailable(const std::vector<std::string>& arguments);

// Says on standard error, in the user's language, that there is no display and how to use the
// command line instead; returns the exit status for it.
int reportNoDisplay(int& argc, char** argv);

}  // namespace glintwave
