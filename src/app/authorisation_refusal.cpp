/*
 * Sorts failure reasons into those where the system-wide batch never ran and the rest, and applies
 * that to a component that needs an administrator and ended in an error.
 */
#include "app/authorisation_refusal.h"

namespace glintwave {

bool isAuthorisationRefusal(ItemStatus::Reason reason) {
  using enum ItemStatus::Reason;
  // There is no default, so a reason added without a case here counts as no refusal, and compilers
  // that check enum switches can report it.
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

bool endedByAuthorisationRefusal(const RemovalItem& item) {
  return item.requiresAdmin() && item.status().isError() &&
         isAuthorisationRefusal(item.status().reason());
}

}  // namespace glintwave
