#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace glintwave {

// The space on disk of `paths` and everything below them, as `du -s -B1` counts it (see
// FileManager::diskUsage); a Failure naming the first place that could not be read.
Result<std::uint64_t> diskUsage(const std::vector<std::string>& paths);

// Removes the entry at `path` and everything below it, never following a symbolic link, and adds
// to `freedBytes` the blocks of each entry as it goes, each file with several hard links once.
// An entry that is already gone when the walk reaches it is no failure. Nothing on success;
// otherwise a Failure that names `path` and the reason, `freedBytes` then holding what went before.
[[nodiscard]] std::optional<Failure> removeMeasuring(const std::string& path,
                                                     std::uint64_t& freedBytes);

}  // namespace glintwave
