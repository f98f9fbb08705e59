#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/component_report.h"

namespace glintwave {

// The report as one object for scripts, followed by a line feed: {"version": 1, "components":
// [...], "freed": ...}, or with accounts {"version": 2, "components": [...], "accounts": [...],
// "freed": ...}; valid UTF-8 whatever bytes the paths hold (see jsonString). "found" is null for an
// unexaminable component, "size" and "freed" for what was not measured or is not known.
std::string jsonReport(const ComponentReport& report);

// The same object with accounts, in the order a run over many accounts learns it, so that no more
// than one account need be held: the head, with the version and the system's components; each
// account's block as its run ends (`first` for the first of them); and the tail, with what the
// whole run freed (nothing when not known). Written one after the other they are jsonReport's
// object byte for byte.
std::string jsonReportHead(const ComponentReport& report);
std::string jsonAccount(const ComponentReport::AccountBlock& block, bool first);
std::string jsonReportTail(bool anyAccount, std::optional<std::uint64_t> freed);

}  // namespace glintwave
