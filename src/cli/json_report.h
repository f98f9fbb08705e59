#pragma once

#include <string>

#include "cli/component_report.h"

namespace glintwave {

// The report as one object for scripts, followed by a line feed: {"version": 1, "components":
// [...], "freed": ...}, or with accounts {"version": 2, "components": [...], "accounts": [...],
// "freed": ...}; valid UTF-8 whatever bytes the paths hold (see jsonString). "found" is null for an
// unexaminable component, "size" and "freed" for what was not measured or is not known.
std::string jsonReport(const ComponentReport& report);

}  // namespace glintwave
