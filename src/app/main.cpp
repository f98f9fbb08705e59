#include <string>
#include <vector>

#include "app/command_line_entry.h"
#include "app/display_session.h"
#include "app/glintwave_uninstaller_app.h"
#include "cli/command_line.h"

// The front end is chosen before any application object exists: the command line must run
// where no display is, and the window's arguments reach the toolkit untouched.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto line = glintwave::CommandLine::parse(arguments);
  if (line.action() != glintwave::CommandLineAction::window)
    return glintwave::runCommandLine(argc, argv, line);
  if (!glintwave::displayAvailable(arguments))
    return glintwave::reportNoDisplay(argc, argv);
  glintwave::GlintwaveUninstallerApp app(argc, argv);
  app.exec();
  return 0;
}
