#pragma once

// The window layer (ui/): the views of the one window, its alert and its small helpers (Qt
// Widgets). It includes the model (model/) and the items (items/), never the engine's private
// steps or a platform implementation: what it asks of the desktop comes in as AppServices.

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "model/uninstall_model.h"
#include "ui/app_services.h"
#include "ui/change_observer.h"
#include "ui/confirmation_flow.h"
#include "ui/self_removal_flow.h"

class QHBoxLayout;
class QLabel;
class QLayout;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace glintwave {

class ConfirmationAlert;
class RowView;

// The content of the program's one window: the header with the select-all button, the list of
// rows or the not-found note, the footer with its actions, the confirmation alert and the note
// that the program could not move itself to the Trash. It draws the model, every item and the two
// flows of its actions, and forwards the user's presses and answers to them; the confirmation and
// the program's last step are the flows' to decide, not the view's.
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
  QWidget* buildFooter();

  void render();
  void renderHeader();
  void renderMiddle();
  void renderFooter();
  void showOutcome();

  void addDesktopKeys(QWidget& window);
  void presentConfirmation();
  void pressDefaultButton();
  void confirmRemoval();
  void cancelRemoval();
  void showSelfRemovalFailure(const SelfRemovalFailure& failure);

  UninstallModel& model_;
  AppServices services_;
  ConfirmationFlow confirmation_;
  SelfRemovalFlow selfRemoval_;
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
  QWidget* footer_ = nullptr;
  QStackedLayout* footerPages_ = nullptr;
  // Whether the run's outcome has been shown: the list is placed and the focus moved once, as the
  // run ends, and left to the user afterwards.
  bool showsOutcome_ = false;
  ConfirmationAlert* alert_;
  // The note that the program could not move itself to the Trash; null until it is needed.
  QMessageBox* selfRemovalFailure_ = nullptr;

  ChangeObserver observer_;
};

}  // namespace glintwave
