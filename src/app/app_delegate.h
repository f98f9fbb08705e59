#pragma once

#include <QWidget>
#include <memory>

#include "app/machine.h"
#include "engine/removal_journal.h"
#include "model/uninstall_model.h"

namespace glintwave {

// The application's delegate: it creates the one model, and so probes the machine, before any
// window exists, then builds, centres and shows the one main window once launching has finished.
// It owns the model and the window for the life of the process; it draws nothing itself.
class AppDelegate {
 public:
  // Builds the model over the machine's real services, which must outlive the delegate.
  explicit AppDelegate(Machine& machine);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // The main window's title: the program's name, the same in every language.
  static constexpr const char* kWindowTitle = "Glintwave Uninstaller";

  void applicationDidFinishLaunching();
  // Closing the main window ends the application.
  static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

  const UninstallModel& model() const { return *model_; }
  // Empty until launching has finished.
  QWidget* window() const { return window_.get(); }

 private:
  Machine& machine_;
  // Declared before the window so that the window, which refers to the model, goes first.
  std::unique_ptr<UninstallModel> model_;
  // The window's runs on record, as the user who runs it.
  RemovalJournal journal_;
  std::unique_ptr<QWidget> window_;
};

}  // namespace glintwave
