#pragma once

// The window layer (ui/): the views of the one window, its alert and its small helpers (Qt
// Widgets). It includes the model (model/) and the items (items/), never the engine's private
// steps or a platform implementation: what it asks of the desktop comes in as AppServices.

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "model/uninstall_model.h"
#include "ui/app_services.h"
#include "ui/change_observer.h"

class QHBoxLayout;
class QLabel;
class QLayout;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace glintwave {

class ConfirmationAlert;
class RowView;

// The content of the program's one window: the header with the select-all button, the list of
// rows or the not-found note, and the footer with its actions, the confirmation alert and the
// last step of the program. It observes the model and every item and calls the model's two
// operations; it owns none of them, and it owns no state but whether the alert is shown.
class ContentView : public QWidget {
 public:
  ContentView(UninstallModel& model, AppServices services, QWidget* parent = nullptr);

  // The width of the content; its height follows what it shows.
  static constexpr int kWidth = 380;
  // The tallest the item list grows before its rows scroll.
  static constexpr int kListMaximumHeight = 360;

  // The confirmation alert; null until it is first presented.
  ConfirmationAlert* confirmationAlert() const { return alert_; }
  // The note that the move to the Trash failed; null unless it did.
  QMessageBox* selfRemovalFailureNote() const { return selfRemovalFailure_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLayout* buildHeader();
  void placeSelectAll(const QStringList& labels);
  QWidget* buildList();
  QWidget* buildNotFoundNote();
  QLayout* buildFooter();

  void render();
  void renderHeader();
  void renderMiddle();
  void renderFooter();

  void addDesktopKeys(QWidget& window);
  void presentConfirmation();
  void pressUninstall();
  void pressClose();
  void pressDefaultButton();
  void confirmRemoval();
  void cancelRemoval();
  void trashSelfAndQuit();
  void endAfterSelfRemoval(const std::optional<SelfRemovalFailure>& failure);
  void showSelfRemovalFailure(const SelfRemovalFailure& failure);
  bool movesItselfToTrash() const;

  UninstallModel& model_;
  AppServices services_;
  bool showConfirm_ = false;
  QPixmap logo_;

  QLabel* logoView_;
  QLabel* name_;
  QLabel* role_;
  QPushButton* selectAll_;
  QHBoxLayout* titleRow_ = nullptr;
  QHBoxLayout* buttonRow_ = nullptr;
  QScrollArea* list_;
  std::vector<RowView*> rows_;
  QWidget* notFound_;
  QLabel* notFoundText_;
  QPushButton* quit_;
  QPushButton* uninstall_;
  QLabel* selfRemovalNote_;
  QPushButton* close_;
  ConfirmationAlert* alert_;
  // The moves to the Trash asked for and not yet answered, whether one succeeded, and the first
  // that failed.
  int pendingMoves_ = 0;
  bool moveSucceeded_ = false;
  std::optional<SelfRemovalFailure> firstMoveFailure_;
  // The note that the program could not move itself to the Trash; null until it is needed.
  QMessageBox* selfRemovalFailure_ = nullptr;

  ChangeObserver observer_;
};

}  // namespace glintwave
