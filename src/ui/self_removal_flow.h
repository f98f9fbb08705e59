#pragma once

#include <QObject>
#include <optional>

#include "items/change_channel.h"
#include "model/uninstall_model.h"
#include "ui/app_services.h"

namespace glintwave {

// The program's last step, "Close": whether it ends at once or first moves its own file to the
// Trash, the moves asked for and their answers, and when the program ends or must first say
// that no move succeeded. It owns that state and announces when the failure is to be told; it
// does not show the note, which the view draws from failure().
class SelfRemovalFlow : public QObject {
 public:
  SelfRemovalFlow(const UninstallModel& model, AppServices services);

  // Whether "Close" moves the program to the Trash: after a run without failures, unless the
  // package manager installed it; that copy goes with its package.
  bool movesItselfToTrash() const;

  // "Close" was pressed: ends the program at once, or asks for one more move to the Trash. Each
  // press asks again, for the same file.
  void close();

  // Why the program could not move itself to the Trash: the first failure, set once every move
  // asked for has failed and kept from then on. Nothing while a move is pending, nor when one
  // succeeded before the last answer came.
  const std::optional<SelfRemovalFailure>& failure() const { return failure_; }
  // The user has read that the move failed: the program ends.
  void failureAcknowledged();

  ChangeChannel& changes() { return changes_; }

 private:
  void moveToTrash();
  void answer(const std::optional<SelfRemovalFailure>& failure);

  const UninstallModel& model_;
  AppServices services_;
  // The moves to the Trash asked for and not yet answered, whether one succeeded, and the first
  // that failed.
  int pendingMoves_ = 0;
  bool moveSucceeded_ = false;
  std::optional<SelfRemovalFailure> firstMoveFailure_;
  // The failure told; set once.
  std::optional<SelfRemovalFailure> failure_;
  ChangeChannel changes_;
};

}  // namespace glintwave
