#pragma once

#include <string_view>

#include "items/removal_item.h"

namespace glintwave {

// Whether a component's outcome says that its system-wide batch never ran with root rights:
// the administrator's prompt was cancelled or refused, no prompt could be shown, the privileged
// helper refused the script, or the root side refused a folder that others could change. In
// each case nothing under the system folders was touched. Only privileged components can end
// this way; a user-level failure never counts, whatever its text.
//
// The core states these outcomes as the reasons it gives the rows; this is the one place that
// reads them back, and a test holds it against the reasons the core produces.
bool endedByAuthorisationRefusal(const RemovalItem& item);

// The same question for a privileged row's reason alone.
bool isAuthorisationRefusalReason(std::string_view reason);

}  // namespace glintwave
