#include "engine/removal_run.h"

#include <algorithm>

#include "engine/admin_script.h"

namespace glintwave {

namespace {

constexpr std::string_view kDsStore = ".DS_Store";

}  // namespace

void RemovalRun::perform(const std::vector<std::shared_ptr<RemovalItem>>& items) {
  std::vector<std::shared_ptr<RemovalItem>> privilegedTargets;
  std::vector<std::shared_ptr<RemovalItem>> userTargets;
  for (const auto& item : items) {
    if (!item->selected() || !item->found())
      continue;
    (item->requiresAdmin() ? privilegedTargets : userTargets).push_back(item);
  }

  for (const auto& item : userTargets)
    removeUserLevel(*item);
  if (!privilegedTargets.empty())
    removePrivileged(privilegedTargets);

  for (const auto& item : items) {
    if (item->status() == ItemStatus::pending())
      item->setStatus(ItemStatus::skipped());
  }
}

void RemovalRun::removeUserLevel(RemovalItem& item) {
  // With root rights the user's folders are no safer than the system's: whoever may change a
  // folder on the way could point the removal at someone else's files.
  if (files_.removesWithRootRights()) {
    if (const auto place = untrustedPlaceFor(item)) {
      item.setStatus(ItemStatus::error(place->description()));
      return;
    }
  }
  for (const auto& path : item.paths()) {
    if (!files_.fileExists(path))
      continue;
    if (const auto failure = files_.removeItem(path)) {
      // The item is abandoned: later paths, pruning and verification are left out.
      item.setStatus(ItemStatus::error(failure->message));
      return;
    }
  }
  for (const auto& folder : item.pruneParents())
    pruneIfEmpty(folder);
  item.setStatus(stillPresent(item) ? ItemStatus::error("Could not be fully removed")
                                    : ItemStatus::removed());
}

void RemovalRun::removePrivileged(const std::vector<std::shared_ptr<RemovalItem>>& targets) {
  // The batch runs with root rights, so the whole batch is refused, before anyone is asked for
  // authorisation, when a folder on the way to any of its entries could be changed by other
  // users. An installed copy's helper checks once more, as root, before it removes anything.
  std::optional<UntrustedPlace> untrusted;
  for (const auto& item : targets) {
    if ((untrusted = untrustedPlaceFor(*item)))
      break;
  }
  const AdminResult result = untrusted ? AdminResult::failed(untrusted->description())
                                       : runAdminScript(adminScript(targets), bridge_);
  for (const auto& item : targets) {
    switch (result.kind()) {
      case AdminResult::Kind::cancelled:
        item->setStatus(ItemStatus::error("Authorization cancelled"));
        break;
      case AdminResult::Kind::success:
        item->setStatus(stillPresent(*item) ? ItemStatus::error("Some files could not be removed")
                                            : ItemStatus::removed());
        break;
      case AdminResult::Kind::failed:
        item->setStatus(stillPresent(*item) ? ItemStatus::error(result.message())
                                            : ItemStatus::removed());
        break;
    }
  }
}

bool RemovalRun::stillPresent(const RemovalItem& item) const {
  return std::ranges::any_of(item.paths(),
                             [this](const auto& path) { return files_.fileExists(path); });
}

std::optional<UntrustedPlace> RemovalRun::untrustedPlaceFor(const RemovalItem& item) const {
  return glintwave::untrustedPlaceFor(item.paths(), item.pruneParents(), files_);
}

void RemovalRun::pruneIfEmpty(const std::string& folder) {
  if (!files_.directoryExists(folder))
    return;
  const auto names = files_.contentsOfDirectory(folder);
  if (!names)
    return;
  if (std::ranges::any_of(*names, [](const auto& name) { return name != kDsStore; }))
    return;
  // Only the Finder's file goes, with a call that cannot remove a folder: a folder named
  // ".DS_Store", there from the start or put in place of the file after the listing, holds
  // someone's data and keeps the parent, as the privileged script's `rm -f` leaves it alone.
  // Both removals may fail (no ".DS_Store", a folder that refills); pruning is best effort. The
  // folder goes only while it is empty, so nothing that lands in it after the listing is lost.
  files_.removeFile(folder + "/" + std::string(kDsStore));
  files_.removeEmptyDirectory(folder);
}

}  // namespace glintwave
