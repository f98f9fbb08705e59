#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/command_line.h"
#include "cli/exit_status.h"

namespace glintwave {

// The command line's sentences for a person, in the language of the translations installed on
// the running application: the help, what is wrong with the arguments, the question before a
// removal and the notes around it. It decides nothing: each sentence is made, at the end, from the
// kinds and values it is given, and whatever came from a user reaches it escaped.
class CommandLineMessages {
 public:
  // The whole --help text, with every component's name.
  static std::string help();
  // What is wrong with the arguments, the argument it names escaped for the terminal.
  static std::string usageError(const UsageError& error);
  static std::string seeHelp();
  // That `option` (--all-users or --user) is root's alone.
  static std::string needsRoot(std::string_view option);
  // `name` as the user database does not know it, already escaped for the terminal.
  static std::string unknownAccount(std::string_view name);
  static std::string nothingToRemove();
  static std::string wouldBeRemoved();
  static std::string willBeRemoved();
  // The question before a removal of `count` components.
  static std::string removeThese(std::size_t count);
  static std::string cannotConfirm();
  static std::string nothingRemoved();
  static std::string needsAdministrator();
  static std::string nothingJournaled();
  // Why the report did not reach standard output, and whether the removal ran with `status`.
  static std::string reportLost(const std::error_code& error, bool removalRan, ExitStatus status);
  static std::string noDisplay();
};

}  // namespace glintwave
