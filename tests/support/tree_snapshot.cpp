#include "support/tree_snapshot.h"

#include <algorithm>
#include <filesystem>

#include "support/files.h"

namespace fs = std::filesystem;

namespace glintwave::testing {

namespace {

// The same entry whatever the spelling: "/home/tester//Library" is "/home/tester/Library".
std::string normal(const std::string& path) {
  return fs::path(path).lexically_normal().string();
}

}  // namespace

TreeSnapshot::TreeSnapshot(const std::vector<std::string>& roots,
                           const std::vector<std::string>& skipped) {
  std::vector<std::string> skippedPaths;
  for (const auto& path : skipped)
    skippedPaths.push_back(normal(path));
  const auto isSkipped = [&skippedPaths](const std::string& path) {
    return std::ranges::find(skippedPaths, normal(path)) != skippedPaths.end();
  };
  for (const auto& root : roots) {
    if (!entryExists(root) || isSkipped(root))
      continue;
    entries_.insert(normal(root));
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const std::string path = it->path().string();
      if (isSkipped(path)) {
        it.disable_recursion_pending();
        continue;
      }
      entries_.insert(normal(path));
    }
  }
}

std::vector<std::string> TreeSnapshot::lost(const std::vector<std::string>& prunable) const {
  const auto mayGo = [&prunable](const std::string& path) {
    return std::ranges::any_of(prunable, [&path](const std::string& folder) {
      return path == normal(folder) || path == normal(folder + "/.DS_Store");
    });
  };
  std::vector<std::string> missing;
  for (const auto& path : entries_) {
    if (!entryExists(path) && !mayGo(path))
      missing.push_back(path);
  }
  return missing;
}

}  // namespace glintwave::testing
