#pragma once

#include "cli/command_line.h"
#include "cli/command_line_front_end.h"
#include "platform/file_manager.h"
#include "platform/standard_streams.h"

namespace glintwave {

// What one run of the command line works with, every part of it made by the composition root.
struct CommandLineServices {
  UninstallModel& model;
  // Null unless the command names other accounts and the process can act as them.
  AccountRun* accounts;
  StandardStreams& streams;
  const FileManager& files;
  RemovalJournal& journal;
  ProcessRights rights;
};

// Runs the command line for `line` with `services` and returns the process's exit status. The
// front end's questions and notes go to standard error as they come; its report goes to standard
// output in pieces of ReportOutput::kPiece bytes as it grows (a smaller one in one write, at the
// end), and every write decides whether it arrived. When one did not, the run still ends as it
// would have, a sentence on standard error says why and whether the removal ran, and the status
// is ExitStatus::reportLost.
int runCommandLineSession(const CommandLine& line, const CommandLineServices& services);

}  // namespace glintwave
