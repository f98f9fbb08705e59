#pragma once

#include "cli/command_line.h"

namespace glintwave {

// Runs the command line for `line` on the real machine, with the user's translations, and
// returns the process's exit status. Needs no display. It builds the services the command line
// takes, readies the standard descriptors and hands the run to the command-line layer.
int runCommandLine(int& argc, char** argv, const CommandLine& line);

// Says on standard error, in the user's language, that there is no display and how to use the
// command line instead; returns the exit status for it.
int reportNoDisplay(int& argc, char** argv);

}  // namespace glintwave
