#include "ui/self_removal_flow.h"

#include <QCoreApplication>
#include <QPointer>

namespace glintwave {

SelfRemovalFlow::SelfRemovalFlow(const UninstallModel& model, AppServices services)
    : model_(model), services_(std::move(services)) {}

bool SelfRemovalFlow::movesItselfToTrash() const {
  return !model_.hadFailures() && services_.selfRemoval() == SelfRemoval::movesToTrash;
}

void SelfRemovalFlow::close() {
  if (!movesItselfToTrash()) {
    services_.terminate();
    return;
  }
  moveToTrash();
}

void SelfRemovalFlow::failureAcknowledged() {
  services_.terminate();
}

void SelfRemovalFlow::moveToTrash() {
  ++pendingMoves_;
  services_.recycleSelf([flow = QPointer<SelfRemovalFlow>(this)](auto failure) {
    // The completion may come on any thread; the flow hears of it on the main thread, and not
    // at all once it is gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [flow, failure = std::move(failure)] {
          if (flow)
            flow->answer(failure);
        },
        Qt::QueuedConnection);
  });
}

// One move that succeeds ends the program, however the others fared: the one that comes second
// finds nothing left to move. The failure is told only once every answer is in, and only once.
void SelfRemovalFlow::answer(const std::optional<SelfRemovalFailure>& failure) {
  --pendingMoves_;
  if (!failure) {
    moveSucceeded_ = true;
    services_.terminate();
    return;
  }
  if (moveSucceeded_ || failure_)
    return;
  if (!firstMoveFailure_)
    firstMoveFailure_ = failure;
  if (pendingMoves_ > 0)
    return;
  changes_.announce();
  failure_ = firstMoveFailure_;
}

}  // namespace glintwave
