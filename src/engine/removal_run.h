#pragma once

// The engine layer (engine/): the removal run, the privileged script, its wrapper and its outcome.
// It includes the items (items/) and the platform's interfaces (platform/), never the model or the
// window, and no Qt header.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/admin_result.h"
#include "items/removal_item.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

// The space on disk of an installed item, as FileManager::diskUsage counts it; nothing when it is
// not installed or could not be measured whole (a folder below it that cannot be read).
std::optional<std::uint64_t> sizeOnDisk(const RemovalItem& item, const FileManager& files);

// The removal run, the only code of the program that changes the file system: it removes the
// selected items that were found, the user's through the file manager and the system's in one
// privileged batch, prunes the vendor folders they leave empty, and gives every item its final
// status. It owns none of the items and knows nothing of the model or the window.
class RemovalRun {
 public:
  RemovalRun(FileManager& files, ScriptingBridge& bridge) : files_(files), bridge_(bridge) {}

  // Removes the targets among `items` (selected and found, in their order) and leaves no item
  // pending. Every failure ends up in an item's status; nothing is thrown or reported otherwise.
  void perform(const std::vector<std::shared_ptr<RemovalItem>>& items);

 private:
  void removeUserLevel(RemovalItem& item);
  void removePrivileged(const std::vector<std::shared_ptr<RemovalItem>>& targets);
  ItemStatus statusAfterBatch(const RemovalItem& item, const AdminResult& result) const;
  // Whether anything of the item is left: present when either the caller's look or root's view
  // finds something, absent only when every path is gone to the one who may say so (root's view
  // when there is one, the caller's own look otherwise), unknown otherwise.
  Presence presenceAfter(const RemovalItem& item, const std::optional<RootView>& rootView) const;
  std::optional<UntrustedPlace> untrustedPlaceFor(const RemovalItem& item) const;
  void pruneIfEmpty(const std::string& folder);

  FileManager& files_;
  ScriptingBridge& bridge_;
};

}  // namespace glintwave
