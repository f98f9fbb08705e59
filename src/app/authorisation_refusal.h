#pragma once

#include "items/item_status.h"
#include "items/removal_item.h"

namespace glintwave {

// Whether a component's outcome says that its system-wide batch never ran with root rights:
// the administrator's prompt was cancelled or refused, no prompt could be shown, the privileged
// helper refused the script, or the root side refused a place on the way. In each case nothing
// under the system folders was touched. Only privileged components can end this way; a
// user-level failure never counts, whatever its reason. Decided on the reason's kind alone.
bool endedByAuthorisationRefusal(const RemovalItem& item);

// The same question for a privileged component's failure reason alone.
bool isAuthorisationRefusal(ItemStatus::Reason reason);

}  // namespace glintwave
