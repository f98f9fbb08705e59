#include "support/tree_snapshot.h"

#include <sys/stat.h>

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

// The file system an entry lies on, without following a final link; 0 when it cannot be told.
dev_t deviceOf(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_dev : 0;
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
    const dev_t device = deviceOf(root);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const std::string path = it->path().string();
      if (isSkipped(path)) {
        it.disable_recursion_pending();
        continue;
      }
      entries_.insert(normal(path));
      // Like find -xdev: a folder mounted below a root, such as the checkout and build folders
      // that the sandbox binds below /home or /tmp, is not the test's to watch, and other tests
      // write there meanwhile.
      if (deviceOf(path) != device)
        it.disable_recursion_pending();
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
