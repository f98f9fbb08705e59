#pragma once

// The model layer (model/): the one observable model that the front ends read and drive. Its
// header shows the items (items/) and the platform's interfaces (platform/) alone; the engine
// (engine/) that does the removal stays behind it. It includes no front end and no Qt header.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/change_channel.h"
#include "items/removal_item.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

class RemovalJournal;

// The one model of the program: the catalog's items, whether the removal has run, the flags the
// window is drawn from, and the two operations the window calls. It owns the items and its change
// channel, and holds the services the removal goes through; it draws nothing and asks the user
// nothing.
class UninstallModel {
 public:
  // The catalog for the user's home folder `home`, probed through `files`, removed through `files`
  // and `bridge`.
  UninstallModel(const std::string& home, FileManager& files, ScriptingBridge& bridge);
  // A model over items of the caller's choice instead of the catalog.
  UninstallModel(std::vector<std::shared_ptr<RemovalItem>> items, FileManager& files,
                 ScriptingBridge& bridge);

  UninstallModel(const UninstallModel&) = delete;
  UninstallModel& operator=(const UninstallModel&) = delete;

  const std::vector<std::shared_ptr<RemovalItem>>& items() const { return items_; }
  bool didRun() const { return didRun_; }

  bool anythingFound() const;
  bool anythingSelected() const;
  bool hadFailures() const;
  bool allFoundSelected() const;

  // Ticks every found item, or unticks them all when every found item is already ticked.
  void toggleSelectAll();

  // Removes the selected, found items and gives every item its final status; with a journal, puts
  // each component it acted on and the run on record there.
  void runUninstall();

  // The space on disk the run freed, all items together; nothing before a run or when an item's
  // is not known.
  std::optional<std::uint64_t> freedBytes() const;

  // Where runUninstall puts the run on record; none (the default) records nothing. A front end
  // whose run goes beyond the model (other accounts) records it itself instead.
  void recordRunsIn(RemovalJournal* journal) { journal_ = journal; }

  ChangeChannel& changes() const { return changes_; }

 private:
  void setItems(std::vector<std::shared_ptr<RemovalItem>> items);
  void setDidRun(bool didRun);

  FileManager& files_;
  ScriptingBridge& bridge_;
  RemovalJournal* journal_ = nullptr;
  mutable ChangeChannel changes_;
  std::vector<std::shared_ptr<RemovalItem>> items_;
  bool didRun_ = false;
};

}  // namespace glintwave
