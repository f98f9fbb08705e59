/*
 * Runs the front end with its report streamed through a ReportOutput, then settles the exit status
 * from both the run and the writing of the report.
 */
#include "cli/command_line_session.h"

#include <ostream>

#include "cli/command_line_messages.h"
#include "cli/report_output.h"

namespace glintwave {

int runCommandLineSession(const CommandLine& line, const CommandLineServices& services) {
  ReportOutput reportOutput(services.streams);
  std::ostream report(&reportOutput);
  CommandLineFrontEnd frontEnd(
      services.model, services.accounts,
      {.input = services.streams.input(),
       .output = report,
       .messages = services.streams.messages(),
       .inputIsTerminal = services.streams.isTerminal(StandardStream::input)},
      &services.files, &services.journal, services.rights);
  const ExitStatus status = frontEnd.run(line);
  // run() may leave up to kPiece - 1 bytes in the buffer, and only finish() writes them, so it
  // must follow run() and precede the choice of status.
  if (const auto error = reportOutput.finish()) {
    services.streams.messages() << "glintwave-uninstaller: "
                                << CommandLineMessages::reportLost(*error, frontEnd.removalRan(),
                                                                   status)
                                << '\n';
    return static_cast<int>(ExitStatus::reportLost);
  }
  return static_cast<int>(status);
}

}  // namespace glintwave
