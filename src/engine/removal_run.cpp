#include "engine/removal_run.h"

#include <algorithm>

#include "engine/admin_script.h"

namespace glintwave {

namespace {

constexpr std::string_view kDsStore = ".DS_Store";

using Reason = ItemStatus::Reason;

ItemStatus placeRefused(const UntrustedPlace& place) {
  return ItemStatus::error(refusalAt(place.kind), place.path);
}

// The first line of `words` that names one of `paths`, or with `orFirst` the first line at all;
// empty when there is none.
std::string lineAbout(std::string_view words, const std::vector<std::string>& paths, bool orFirst) {
  std::string_view first;
  while (!words.empty()) {
    const std::size_t end = std::min(words.find('\n'), words.size());
    const std::string_view line = words.substr(0, end);
    words.remove_prefix(std::min(end + 1, words.size()));
    if (line.find_first_not_of(" \t\r") == std::string_view::npos)
      continue;
    if (std::ranges::any_of(
            paths, [line](const auto& path) { return line.find(path) != std::string_view::npos; }))
      return std::string(line);
    if (first.empty())
      first = line;
  }
  return orFirst ? std::string(first) : std::string();
}

}  // namespace

std::optional<std::uint64_t> sizeOnDisk(const RemovalItem& item, const FileManager& files) {
  if (!item.found())
    return std::nullopt;
  const auto size = files.diskUsage(item.paths());
  return size ? std::optional(*size) : std::nullopt;
}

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
    if (item->status() == ItemStatus::pending()) {
      item->setFreedBytes(0);
      item->setStatus(ItemStatus::skipped());
    }
  }
}

void RemovalRun::removeUserLevel(RemovalItem& item) {
  // With root rights the user's folders are no safer than the system's: whoever may change a
  // folder on the way could point the removal at someone else's files.
  if (files_.removesWithRootRights()) {
    if (const auto place = untrustedPlaceFor(item)) {
      item.setFreedBytes(0);
      item.setStatus(placeRefused(*place));
      return;
    }
  }
  // The space is counted by the walk that removes, so sizes cost no second walk; it is told only
  // for a component that is wholly gone, since a part-way removal's count says nothing of what
  // is left.
  std::uint64_t freed = 0;
  item.setFreedBytes(std::nullopt);
  for (const auto& path : item.paths()) {
    // A place that cannot be examined is tried, so that the reason why reaches the row.
    if (files_.presenceOf(path) == Presence::absent)
      continue;
    if (const auto failure = files_.removeItemMeasuring(path, freed)) {
      // The item is abandoned: later paths, pruning and verification are left out.
      item.setStatus(ItemStatus::error(failure->message));
      return;
    }
  }
  for (const auto& folder : item.pruneParents())
    pruneIfEmpty(folder);
  switch (presenceAfter(item, std::nullopt)) {
    case Presence::absent:
      item.setFreedBytes(freed);
      item.setStatus(ItemStatus::removed());
      break;
    case Presence::present:
      item.setStatus(ItemStatus::error(Reason::notFullyRemoved));
      break;
    case Presence::unknown:
      item.setStatus(ItemStatus::error(Reason::notChecked));
      break;
  }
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
  // The shell's `rm` tells nothing of the space it frees, so each component is measured just
  // before the batch; it counts as freed only when the component is gone afterwards.
  std::vector<std::optional<std::uint64_t>> sizes;
  for (const auto& item : targets) {
    const auto size = untrusted ? Result<std::uint64_t>(0) : files_.diskUsage(item->paths());
    sizes.push_back(size ? std::optional(*size) : std::nullopt);
  }
  const AdminResult result = untrusted
                                 ? AdminResult::failed(refusalAt(untrusted->kind), untrusted->path)
                                 : runAdminScript(adminScript(targets), bridge_);
  for (std::size_t index = 0; index < targets.size(); ++index) {
    RemovalItem& item = *targets[index];
    ItemStatus status = statusAfterBatch(item, result);
    if (status.kind() == ItemStatus::Kind::removed)
      item.setFreedBytes(sizes[index]);
    else if (!result.succeeded() && ranNothingAsRoot(result.failure()))
      item.setFreedBytes(0);
    else
      item.setFreedBytes(std::nullopt);
    item.setStatus(std::move(status));
  }
}

ItemStatus RemovalRun::statusAfterBatch(const RemovalItem& item, const AdminResult& result) const {
  if (!result.succeeded()) {
    // Of the words that come with these, only a refused place's are for the row.
    if (const Reason reason = result.failure(); ranNothingAsRoot(reason)) {
      const bool place = reason == Reason::changeablePlace || reason == Reason::uncheckablePlace ||
                         reason == Reason::mountInside;
      return ItemStatus::error(reason, place ? result.words() : std::string());
    }
  }
  switch (presenceAfter(item, result.rootView())) {
    case Presence::absent:
      return ItemStatus::removed();
    case Presence::unknown:
      return ItemStatus::error(Reason::notChecked);
    case Presence::present:
      break;
  }
  // What is left is told in the words of the command that failed on it, the script's bytes being
  // the same whatever happens: a batch whose last line succeeded has still written them.
  if (result.succeeded()) {
    const std::string line = lineAbout(result.words(), item.paths(), false);
    return line.empty() ? ItemStatus::error(Reason::filesLeft)
                        : ItemStatus::error(Reason::scriptFailed, line);
  }
  if (result.failure() == Reason::couldNotAsk)
    return ItemStatus::error(Reason::couldNotAsk, result.words());
  const std::string line = lineAbout(result.words(), item.paths(), true);
  if (line.empty())
    return ItemStatus::error(Reason::scriptFailedSilently,
                             std::to_string(result.number().value_or(0)));
  return ItemStatus::error(Reason::scriptFailed, line);
}

Presence RemovalRun::presenceAfter(const RemovalItem& item,
                                   const std::optional<RootView>& rootView) const {
  bool unseen = false;
  for (const auto& path : item.paths()) {
    Presence seen = files_.presenceOf(path);
    // Whatever either side sees is there; only root's own look says that something is gone.
    if (rootView && seen != Presence::present) {
      const auto root = rootView->find(path);
      seen = root == rootView->end() ? Presence::unknown : root->second;
    }
    if (seen == Presence::present)
      return Presence::present;
    unseen = unseen || seen == Presence::unknown;
  }
  return unseen ? Presence::unknown : Presence::absent;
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
  // Both removals may fail (no ".DS_Store", a folder that refills); pruning is best effort, so
  // what they give back is not read. The folder goes only while it is empty, so nothing that
  // lands in it after the listing is lost.
  (void)files_.removeFile(folder + "/" + std::string(kDsStore));
  (void)files_.removeEmptyDirectory(folder);
}

}  // namespace glintwave
