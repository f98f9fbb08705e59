#pragma once

#include <set>
#include <string>
#include <vector>

namespace glintwave::testing {

// A record of every entry below some folders, taken once, to tell afterwards which of them went
// missing. It follows no symbolic link, stays on each root's file system and keeps no contents;
// it does not watch the folders.
class TreeSnapshot {
 public:
  // Records every entry below each root, the roots included. The `skipped` folders and
  // everything below them are left out, so a removal's own targets need no listing.
  explicit TreeSnapshot(const std::vector<std::string>& roots,
                        const std::vector<std::string>& skipped = {});

  // The recorded entries that no longer exist, except each of `prunable` folders and the
  // ".DS_Store" file inside it, which a removal may prune once they are empty.
  std::vector<std::string> lost(const std::vector<std::string>& prunable = {}) const;

  std::size_t size() const { return entries_.size(); }

 private:
  std::set<std::string> entries_;
};

}  // namespace glintwave::testing
