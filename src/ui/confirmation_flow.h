#pragma once

#include "items/change_channel.h"
#include "model/uninstall_model.h"

namespace glintwave {

// The sequence between "Uninstall" and the removal: the press asks for a confirmation while
// something is selected, and only a yes runs the model's removal. It owns whether the user is
// being asked and announces each change of it; it does not show the alert or read the user's
// answer, which the view does.
class ConfirmationFlow {
 public:
  enum class Stage {
    // Nothing is being asked; "Uninstall" may be pressed.
    idle,
    // The user is asked to confirm the removal.
    confirming,
  };

  explicit ConfirmationFlow(UninstallModel& model);
  ConfirmationFlow(const ConfirmationFlow&) = delete;
  ConfirmationFlow& operator=(const ConfirmationFlow&) = delete;

  Stage stage() const { return stage_; }

  // "Uninstall" was pressed: asks for a confirmation when something is selected. The button's
  // enabled state may lag behind a tick; the model decides.
  void requestRemoval();
  // The user confirmed: runs the removal, and returns when it has ended.
  void confirm();
  // The user declined: nothing runs.
  void cancel();

  ChangeChannel& changes() { return changes_; }

 private:
  void setStage(Stage stage);

  UninstallModel& model_;
  Stage stage_ = Stage::idle;
  ChangeChannel changes_;
};

}  // namespace glintwave
