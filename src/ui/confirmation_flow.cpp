#include "ui/confirmation_flow.h"

namespace glintwave {

ConfirmationFlow::ConfirmationFlow(UninstallModel& model) : model_(model) {}

void ConfirmationFlow::requestRemoval() {
  if (!model_.anythingSelected())
    return;
  setStage(Stage::confirming);
}

void ConfirmationFlow::confirm() {
  setStage(Stage::idle);
  model_.runUninstall();
}

void ConfirmationFlow::cancel() {
  setStage(Stage::idle);
}

void ConfirmationFlow::setStage(Stage stage) {
  // Observers hear of the change before it is stored, as from every channel.
  changes_.announce();
  stage_ = stage;
}

}  // namespace glintwave
