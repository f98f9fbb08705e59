#include "app/authorisation_refusal.h"

#include <algorithm>
#include <array>

namespace glintwave {

namespace {

// The reasons of a privileged batch that never ran as root: a dismissed prompt (from the removal
// run), pkexec's refusals and its missing agent or authority, no prompt inside a sandbox, and
// the helper's refusal of a script (from the bridge).
constexpr std::array<std::string_view, 6> kRefusals = {
    "Authorization cancelled",
    "Authorization failed",
    "No authentication agent available",
    "Authorization service not available",
    "The administrator prompt cannot run inside this sandbox or container",
    "Removal script refused",
};

// How the root side ends its sentence when it refused the whole batch for a folder on the way
// that it does not trust, before removing anything.
constexpr std::string_view kRefusedFolderEnding = "; nothing was removed";

}  // namespace

bool isAuthorisationRefusalReason(std::string_view reason) {
  return std::ranges::find(kRefusals, reason) != kRefusals.end() ||
         reason.ends_with(kRefusedFolderEnding);
}

bool endedByAuthorisationRefusal(const RemovalItem& item) {
  return item.requiresAdmin() && item.status().isError() &&
         isAuthorisationRefusalReason(item.status().message());
}

}  // namespace glintwave
