/*
 * Sorts failure reasons by whether root work may have begun, and maps a refused place to its
 * reason.
 */
#include "platform/failure_reason.h"

namespace glintwave {

bool ranNothingAsRoot(FailureReason reason) {
  using enum FailureReason;
  switch (reason) {
    case authorisationCancelled:
    case authorisationFailed:
    case noAgent:
    case noAuthority:
    case noPromptInSandbox:
    case pkexecMissing:
    case scriptRefused:
    case changeablePlace:
    case uncheckablePlace:
    case mountInside:
      return true;
    // pkexec's own failure of no known kind may come after it started the batch.
    case couldNotAsk:
    // These reasons leave open that something was already removed, or do not concern the batch's
    // start, so they must not be reported as nothing having run.
    case scriptFailed:
    case scriptFailedSilently:
    case filesLeft:
    case notChecked:
    case removalFailed:
    case notFullyRemoved:
      break;
  }
  return false;
}

FailureReason refusalAt(UntrustedPlace::Kind kind) {
  switch (kind) {
    case UntrustedPlace::Kind::changeableByOthers:
      return FailureReason::changeablePlace;
    case UntrustedPlace::Kind::anotherFileSystem:
      return FailureReason::mountInside;
    case UntrustedPlace::Kind::uncheckable:
      // Leaves the switch for the final return, so a kind outside the enumerators is also treated
      // as uncheckable.
      break;
  }
  return FailureReason::uncheckablePlace;
}

}  // namespace glintwave
