/*
 * Turns the outcome of one component into text: a sentence for a person, a code for scripts, and a
 * name that can be read back. The sentence is built on demand from the stored reason and words, so
 * nothing here keeps formatted text. Codes may be shared between reasons while names may not, and
 * reading a name back depends on that. A new reason needs a case in both switches, or it falls
 * through to their fallback returns.
 */
#include "items/item_status.h"

#include "platform/untrusted_place.h"

namespace glintwave {

std::string ItemStatus::message() const {
  // Pending, removed and skipped are built with a zero reason, which equals removalFailed, so
  // kind_ has to be read before reason_ means anything.
  if (kind_ != Kind::error)
    return {};
  switch (reason_) {
    case Reason::removalFailed:
    case Reason::scriptFailed:
      return words_;
    case Reason::notFullyRemoved:
      return "Could not be fully removed";
    case Reason::filesLeft:
      return "Some files could not be removed";
    case Reason::notChecked:
      return "Could not check whether it was removed";
    // The three place reasons carry the path in words_. Without one, a general sentence stands in,
    // so that no description is built around an empty path.
    case Reason::changeablePlace:
      if (words_.empty())
        return "A folder on the way can be changed by other users; nothing was removed";
      return UntrustedPlace{UntrustedPlace::Kind::changeableByOthers, words_}.description();
    case Reason::uncheckablePlace:
      if (words_.empty())
        return "A place on the way cannot be checked; nothing was removed";
      return UntrustedPlace{UntrustedPlace::Kind::uncheckable, words_}.description();
    case Reason::mountInside:
      if (words_.empty())
        return "Another file system is mounted inside a component; nothing was removed";
      return UntrustedPlace{UntrustedPlace::Kind::anotherFileSystem, words_}.description();
    case Reason::authorisationCancelled:
      return "Authorization cancelled";
    case Reason::authorisationFailed:
      return "Authorization failed";
    case Reason::noAgent:
      return "No authentication agent available";
    case Reason::noAuthority:
      return "Authorization service not available";
    case Reason::noPromptInSandbox:
      return "The administrator prompt cannot run inside this sandbox or container";
    case Reason::pkexecMissing:
      return "pkexec is not installed";
    case Reason::scriptRefused:
      return "Removal script refused";
    case Reason::couldNotAsk:
      // With the words "x" this gives "Could not ask for administrator rights (pkexec: x)"; empty
      // words drop the whole bracket.
      return words_.empty() ? std::string("Could not ask for administrator rights")
                            : "Could not ask for administrator rights (pkexec: " + words_ + ")";
    case Reason::scriptFailedSilently:
      return "Removal failed (code " + words_ + ")";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return words_;
}

// Documented in docs/command-line.md and the manual.
std::string_view reasonCode(ItemStatus::Reason reason) {
  using enum FailureReason;
  switch (reason) {
    case removalFailed:
      return "removal-failed";
    case notFullyRemoved:
      return "not-fully-removed";
    case filesLeft:
      return "files-left";
    case notChecked:
      return "not-checked";
    case changeablePlace:
      return "changeable-place";
    case uncheckablePlace:
      return "uncheckable-place";
    case mountInside:
      return "mount-inside";
    case authorisationCancelled:
      return "authorisation-cancelled";
    case authorisationFailed:
      return "authorisation-failed";
    case noAgent:
      return "no-authentication-agent";
    case noAuthority:
      return "no-authority";
    case noPromptInSandbox:
      return "no-prompt-in-sandbox";
    case pkexecMissing:
      return "pkexec-missing";
    case scriptRefused:
      return "script-refused";
    case couldNotAsk:
      return "could-not-ask";
    // Both script failures give the same code, so a code alone cannot be turned back into one
    // reason; reasonName separates them.
    case scriptFailed:
    case scriptFailedSilently:
      return "script-failed";
  }
  return "failed";
}

std::string_view reasonName(ItemStatus::Reason reason) {
  // The two failures of the script share a code; a silent one keeps its words apart from a line.
  if (reason == ItemStatus::Reason::scriptFailedSilently)
    return "script-failed-silently";
  return reasonCode(reason);
}

// Inverts reasonName by trying each reason in turn, which keeps the two in step without a second
// table. Comparing with reasonCode instead would turn a silent script failure into nothing,
// because "script-failed-silently" is not a code. The fallback "failed" gives nothing too, as no
// enumerator produces it.
std::optional<ItemStatus::Reason> reasonNamed(std::string_view name) {
  // The walk needs enumerators numbered from 0 without gaps and includes the last one, hence <=.
  for (auto number = 0; number <= static_cast<int>(kLastFailureReason); ++number) {
    const auto reason = static_cast<ItemStatus::Reason>(number);
    if (reasonName(reason) == name)
      return reason;
  }
  return std::nullopt;
}

}  // namespace glintwave
