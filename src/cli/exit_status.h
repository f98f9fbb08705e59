#pragma once

// The command-line layer (cli/): the front end administrators and fleets drive, its messages and
// its reports. It stands on the model and the engine and takes every service from the
// composition root; it includes neither the platform's implementations nor the application.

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

}  // namespace glintwave
