#pragma once

#include "platform/untrusted_place.h"

namespace glintwave {

// Why removing a component failed, by kind: the one vocabulary that the privileged run's bridge,
// the removal run, an item's status and an account child's answer share, and that the command
// line's codes and exit status read. The words that go with a reason (a path, the failing
// command's line) travel beside it, and the sentence for a person is made from both at the end.
enum class FailureReason {
  // The removal of a user-level entry failed; the words are the file manager's sentence.
  removalFailed,
  // A user-level component is still there after its removal.
  notFullyRemoved,
  // A system component is still there after a batch that ended with success.
  filesLeft,
  // Neither root nor the user could look whether the component is still there.
  notChecked,
  // Nothing was removed: a folder on the way (the words) could be changed by other users.
  changeablePlace,
  // Nothing was removed: a place on the way (the words) could not be examined.
  uncheckablePlace,
  // Nothing was removed: another file system is mounted at or below a component (the words).
  mountInside,
  // The system-wide batch never ran: the user dismissed the authorisation prompt, ...
  authorisationCancelled,
  // ... the authorisation was refused (a wrong password, or a user who may not act as
  // administrator), ...
  authorisationFailed,
  // ... no authentication agent could ask, ...
  noAgent,
  // ... there is no polkit authority on the system bus, ...
  noAuthority,
  // ... no prompt can run where no process may gain privileges (a sandbox or a container), ...
  noPromptInSandbox,
  // ... pkexec is not installed, ...
  pkexecMissing,
  // ... or the helper refused the script.
  scriptRefused,
  // pkexec failed in a way of its own, perhaps after the batch began; the words are its line.
  couldNotAsk,
  // The batch ran and failed; the words are its error output, or for a component the first line
  // of the failing command's own.
  scriptFailed,
  // The batch failed without a word; the words are its exit status or error number.
  scriptFailedSilently,
};

// The last of the reasons, so that every one of them can be walked from the first: a reason added
// after it takes its place here.
inline constexpr FailureReason kLastFailureReason = FailureReason::scriptFailedSilently;

// Whether a privileged batch that failed for `reason` ran nothing as root: the administrator's
// prompt was dismissed or refused, no prompt could be shown, pkexec is missing, or the helper
// refused the script or a place on the way. pkexec's own failure of no known kind may come after
// it started the batch, and the script's own failures after some of it ran. Decided on the kind
// alone, whoever reports it.
bool ranNothingAsRoot(FailureReason reason);

// The reason of a removal refused, before anything ran, at `kind` of place.
FailureReason refusalAt(UntrustedPlace::Kind kind);

}  // namespace glintwave
