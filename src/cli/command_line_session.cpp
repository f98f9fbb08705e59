#include "cli/command_line_session.h"

#include <iostream>
#include <sstream>

#include "cli/command_line_messages.h"

namespace glintwave {

int runCommandLineSession(const CommandLine& line, const CommandLineServices& services) {
  std::ostringstream report;
  CommandLineFrontEnd frontEnd(
      services.model, services.accounts,
      {.input = std::cin,
       .output = report,
       .messages = std::cerr,
       .inputIsTerminal = services.streams.isTerminal(StandardStream::input)},
      &services.files, &services.journal, services.rights);
  const ExitStatus status = frontEnd.run(line);
  if (const auto error = services.streams.writeAll(StandardStream::output, report.view())) {
    std::cerr << "glintwave-uninstaller: "
              << CommandLineMessages::reportLost(*error, frontEnd.removalRan(), status) << '\n';
    return static_cast<int>(ExitStatus::reportLost);
  }
  return static_cast<int>(status);
}

}  // namespace glintwave
