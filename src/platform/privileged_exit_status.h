#pragma once

namespace glintwave {

// The numbers by which the privileged side tells the program how a privileged run ended before
// or instead of its script: the helper's refusals, pkexec's own failures, and the error number
// the scripting bridge reports for a dismissed prompt. The helper, the bridge and the tests take
// them from here alone. The commands of a removal script end with 0 or 1; the shell itself ends
// with 126 or 127 only when it cannot run a command, which a script of absolute paths to the
// system's own tools does not meet. When the helper ran the script, it ends with the shell's
// status.

// The helper refused the script it was given and ran nothing.
inline constexpr int kHelperRefusedStatus = 65;

// A folder on the way to what the script removes could be changed by someone other than root, so
// the helper ran nothing; its error output is then one sentence for the user that names the
// folder, and its reply (platform/helper_reply.h) names it too.
inline constexpr int kHelperUntrustedPlaceStatus = 66;

// A place on the way to what the script removes could not be examined, so the helper ran
// nothing; as with kHelperUntrustedPlaceStatus, its error output and its reply name the place.
inline constexpr int kHelperUncheckablePlaceStatus = 67;

// Another file system is mounted at or below a component, so the helper ran nothing; as with
// kHelperUntrustedPlaceStatus, its error output and its reply name the mount point.
inline constexpr int kHelperMountInsideStatus = 68;

// pkexec: the user dismissed the authorisation dialog.
inline constexpr int kPkexecDismissedStatus = 126;

// pkexec: any of its own failures (not authorised, no agent, no authority, no privileges); and
// the shell's or the helper's when it cannot start a program.
inline constexpr int kCannotStartStatus = 127;

// The scripting bridge's error number when the user dismissed the authorisation prompt.
inline constexpr long long kUserCancelledErrorNumber = -128;

}  // namespace glintwave
