#pragma once

#include <QObject>

class QWidget;

namespace glintwave {

// Keeps an open modal dialog of a window above it and focused when the desktop activates the
// window itself. An X11 window manager does that for every transient dialog; a Wayland compositor
// that knows nothing of modality (sway raises whichever window it focuses) would otherwise hide
// the dialog behind a window that takes no input while it is open. It does not make the dialog
// modal: Qt does that, and the keeper only follows it.
class ModalWindowKeeper : public QObject {
 public:
  // Watches `window` and lives as long as it.
  explicit ModalWindowKeeper(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
};

}  // namespace glintwave
