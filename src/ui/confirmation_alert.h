#pragma once

#include <QDialog>
#include <QString>

#include "model/uninstall_model.h"

class QLabel;
class QPushButton;

namespace glintwave {

// The alert that stands between "Uninstall" and the removal: it names what is about to be
// removed and offers a destructive "Uninstall" and the toolkit's Cancel, which is the default
// button and answers Escape. It only reports the user's choice; it runs nothing itself.
class ConfirmationAlert : public QDialog {
 public:
  explicit ConfirmationAlert(QWidget* parent);

  // The list of what the run will take: the selected items that were found, in catalog order,
  // under a heading in the language in force now.
  static std::string messageFor(const UninstallModel& model);

  // Shows the alert over its parent with the given message, verbatim, and the focus on the safe
  // button; returns at once. The choice arrives through QDialog's accepted() and rejected().
  void present(const std::string& message);
  QString message() const;

  QPushButton* uninstallButton() const { return uninstall_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QLabel* title_;
  QLabel* message_;
  QPushButton* uninstall_;
  QPushButton* cancel_;
};

}  // namespace glintwave
