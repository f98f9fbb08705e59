#pragma once

#include <cstdint>
#include <string>

#include "cli/component_report.h"

namespace glintwave {

// The report as a table for a person: one line per component with its name, status, "system" or
// "user", its size when probed or what it freed once finished (as `du -h` writes sizes; "-" for a
// component not installed, "unknown" where not known), title and paths, in aligned columns, with a
// failure's reason on the next line; once finished, a last line with what the whole run freed;
// then a heading line per account, its reason or its components indented below it; control
// characters and bytes that are not UTF-8 escaped (see terminalText). Only the lines `include`
// accepts, and only the accounts with such a line or a reason other than being left out.
std::string tableReport(const ComponentReport& report,
                        bool (*include)(const ComponentReport::Line&) = nullptr);

// `bytes` as `du -h` writes a size: powers of 1024 with the suffixes K, M, G, T, P and E, rounded
// up, with one decimal below 10 ("4.0K", "1.5M", "12G"), and bytes alone below 1024 ("512").
std::string humanSize(std::uint64_t bytes);

}  // namespace glintwave
