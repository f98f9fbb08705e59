#include "ui/modal_window_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace glintwave {

namespace {

// Whether `dialog` belongs to `window`: a dialog is a window of its own, so it is not counted
// among the window's descendants.
bool belongsTo(const QWidget& dialog, const QWidget& window) {
  for (const QWidget* parent = dialog.parentWidget(); parent != nullptr;
       parent = parent->parentWidget()) {
    if (parent == &window)
      return true;
  }
  return false;
}

}  // namespace

ModalWindowKeeper::ModalWindowKeeper(QWidget& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
}

bool ModalWindowKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_ || event->type() != QEvent::WindowActivate)
    return false;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !belongsTo(*modal, window_))
    return false;
  // Once the activation of the window has run its course (Qt hands the focus back to it as well),
  // it is handed on to the dialog.
  QTimer::singleShot(0, modal, [dialog = QPointer<QWidget>(modal)] {
    if (dialog == nullptr || !dialog->isVisible())
      return;
    dialog->raise();
    dialog->activateWindow();
  });
  return false;
}

}  // namespace glintwave
