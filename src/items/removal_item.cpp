/*
 * Builds a component by probing its paths once, then lets its selection and status change, with
 * observers told before each store. Presence is not probed again later, so found() keeps
 * describing the moment of construction.
 */
#include "items/removal_item.h"

namespace glintwave {

RemovalItem::RemovalItem(Definition definition, const FileManager& files)
    : id_(Uuid::random()),
      name_(std::move(definition.name)),
      title_(std::move(definition.title)),
      detail_(std::move(definition.detail)),
      paths_(std::move(definition.paths)),
      pruneParents_(std::move(definition.pruneParents)),
      requiresAdmin_(definition.requiresAdmin),
      selected_(false),
      status_(ItemStatus::pending()),
      found_(false) {
  for (const auto& path : paths_) {
    const auto present = files.examine(path);
    if (present && *present) {
      found_ = true;
      examinationFailure_.reset();
      break;
    }
    // Only the first failure is kept, and a later hit clears it: unreadable then absent leaves the
    // failure, unreadable then present leaves none.
    if (!present && !examinationFailure_)
      examinationFailure_ = present.failure();
  }
  // An absent component is never ticked at start, whatever the default says.
  selected_ = found_ && definition.defaultSelected;
}

void RemovalItem::setSelected(bool selected) {
  // Observers run before the store, so one that reads the item during this call still gets the old
  // value.
  changes_.announce();
  selected_ = selected;
}

void RemovalItem::setStatus(ItemStatus status) {
  changes_.announce();
  status_ = std::move(status);
}

// The refusals of a place count here as well as those of the prompt: changeablePlace gives true,
// scriptFailed gives false.
bool endedByAuthorisationRefusal(const RemovalItem& item) {
  return item.requiresAdmin() && item.status().isError() &&
         ranNothingAsRoot(item.status().reason());
}

}  // namespace glintwave
