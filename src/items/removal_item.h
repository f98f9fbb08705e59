#pragma once

// The items layer (items/): the removable components, their status, their change channels and the
// catalog that defines them. It includes the standard library and the platform's interfaces
// (platform/) only, and knows nothing of the engine, the model or the window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "items/change_channel.h"
#include "items/item_status.h"
#include "platform/file_manager.h"
#include "platform/uuid.h"

namespace glintwave {

// One removable component of the product: a titled group of paths, probed for presence once when
// built, selected by the user and given one outcome by the removal run. It owns its selection,
// its status and its change channel; it does not remove anything itself.
class RemovalItem {
 public:
  // A flag that every definition must state: it has no default, so a definition that leaves it
  // out does not compile instead of silently building an unprivileged, unticked item.
  class RequiredFlag {
   public:
    RequiredFlag(bool value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    operator bool() const { return value_; }     // NOLINT(google-explicit-constructor)

   private:
    bool value_;
  };

  // The constructor's arguments, named at the call site. Only `name` and `pruneParents` may be
  // left out.
  struct Definition {
    // The component's short, stable name for scripts and the command line ("vst3"); never
    // translated or shown in the window.
    std::string name = {};
    std::string title;
    std::string detail;
    std::vector<std::string> paths;
    std::vector<std::string> pruneParents = {};
    RequiredFlag requiresAdmin;
    RequiredFlag defaultSelected;
  };

  // Builds the item and probes `files` for its paths, in order, stopping at the first that exists;
  // a place that cannot be examined does not stop the probe.
  RemovalItem(Definition definition, const FileManager& files);

  RemovalItem(const RemovalItem&) = delete;
  RemovalItem& operator=(const RemovalItem&) = delete;

  const Uuid& id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }
  const std::string& detail() const { return detail_; }
  const std::vector<std::string>& paths() const { return paths_; }
  const std::vector<std::string>& pruneParents() const { return pruneParents_; }
  bool requiresAdmin() const { return requiresAdmin_; }
  bool found() const { return found_; }
  // Why the probe could not tell whether the item is installed: the first of its paths that could
  // not be examined, when none was found. The window counts such an item as absent, like found();
  // the command line says that it could not be examined.
  const std::optional<Failure>& examinationFailure() const { return examinationFailure_; }

  bool selected() const { return selected_; }
  // Announces on the item's channel, then stores, also when the value does not change.
  void setSelected(bool selected);

  const ItemStatus& status() const { return status_; }
  // Announces on the item's channel, then stores, also when the value does not change.
  void setStatus(ItemStatus status);

  // The space on disk that the item's removal freed, in bytes: set by the removal run with the
  // item's final status, 0 when nothing of it was removed; nothing before a run and when it is
  // not known (a removal that failed part-way). Not published: no view shows it.
  const std::optional<std::uint64_t>& freedBytes() const { return freedBytes_; }
  void setFreedBytes(std::optional<std::uint64_t> bytes) { freedBytes_ = bytes; }

  ChangeChannel& changes() const { return changes_; }

 private:
  Uuid id_;
  std::string name_;
  std::string title_;
  std::string detail_;
  std::vector<std::string> paths_;
  std::vector<std::string> pruneParents_;
  bool requiresAdmin_;
  bool selected_;
  ItemStatus status_;
  bool found_;
  std::optional<Failure> examinationFailure_;
  std::optional<std::uint64_t> freedBytes_;
  mutable ChangeChannel changes_;
};

// Whether a component's outcome says that its system-wide batch never ran with root rights (see
// ranNothingAsRoot): nothing under the system folders was touched. Only privileged components can
// end this way; a user-level failure never counts, whatever its reason.
bool endedByAuthorisationRefusal(const RemovalItem& item);

}  // namespace glintwave
