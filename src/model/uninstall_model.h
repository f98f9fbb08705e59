#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/change_channel.h"
#include "model/removal_item.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

// The one model of the program: the catalog's items, whether the removal has run, the flags the
// window is drawn from, and the two operations the window calls. It owns the items and its change
// channel; it draws nothing and asks the user nothing.
class UninstallModel {
 public:
  // The outcome of the privileged batch.
  class AdminResult {
   public:
    enum class Kind { success, cancelled, failed };

    static AdminResult success() { return AdminResult(Kind::success, {}); }
    static AdminResult cancelled() { return AdminResult(Kind::cancelled, {}); }
    static AdminResult failed(std::string message) {
      return AdminResult(Kind::failed, std::move(message));
    }

    Kind kind() const { return kind_; }
    // The failure's message; empty for the other cases.
    const std::string& message() const { return message_; }

    bool operator==(const AdminResult&) const = default;

   private:
    AdminResult(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
  };

  // The real machine: the user's home folder, the real file system and the privileged shell.
  UninstallModel();
  // The same model over other services, for a home folder of the caller's choice.
  UninstallModel(const std::string& home, FileManager& files, ScriptingBridge& bridge);
  // A model over items of the caller's choice instead of the catalog.
  UninstallModel(std::vector<std::shared_ptr<RemovalItem>> items, FileManager& files,
                 ScriptingBridge& bridge);

  UninstallModel(const UninstallModel&) = delete;
  UninstallModel& operator=(const UninstallModel&) = delete;

  // The user's home folder, read from the platform on first use and kept for the process.
  static const std::string& home();

  const std::vector<std::shared_ptr<RemovalItem>>& items() const { return items_; }
  bool didRun() const { return didRun_; }

  bool anythingFound() const;
  bool anythingSelected() const;
  bool hadFailures() const;
  bool allFoundSelected() const;

  // Ticks every found item, or unticks them all when every found item is already ticked.
  void toggleSelectAll();

  // Removes the selected, found items and gives every item its final status.
  void runUninstall();

  ChangeChannel& changes() const { return changes_; }

 private:
  void setItems(std::vector<std::shared_ptr<RemovalItem>> items);
  void setDidRun(bool didRun);

  void removeUserLevel(RemovalItem& item);
  void removePrivileged(const std::vector<std::shared_ptr<RemovalItem>>& targets);
  bool stillPresent(const RemovalItem& item) const;
  std::optional<UntrustedPlace> untrustedPlaceFor(const RemovalItem& item) const;
  void pruneIfEmpty(const std::string& folder);

  FileManager& files_;
  ScriptingBridge& bridge_;
  mutable ChangeChannel changes_;
  std::vector<std::shared_ptr<RemovalItem>> items_;
  bool didRun_ = false;
};

}  // namespace glintwave
