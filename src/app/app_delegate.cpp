#include "app/app_delegate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "app/desktop_services.h"
#include "ui/content_view.h"
#include "ui/modal_window_keeper.h"

namespace glintwave {

namespace {

// Titled, closable and miniaturisable; without a maximise button, since the window cannot be
// resized.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;

void centreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  // The content area is centred; the frame, whatever the window manager makes of it, goes around.
  QRect content(QPoint(), window.size());
  content.moveCenter(screen->availableGeometry().center());
  window.setGeometry(content);
}

}  // namespace

AppDelegate::AppDelegate(Machine& machine)
    : machine_(machine),
      model_(std::make_unique<UninstallModel>(machine.home(), machine.files, machine.bridge)),
      journal_(machine.journal, FrontEnd::window, machine.invocation) {
  model_->recordRunsIn(&journal_);
}

void AppDelegate::applicationDidFinishLaunching() {
  auto window = std::make_unique<QWidget>(nullptr, kWindowFlags);
  window->setWindowTitle(QString::fromUtf8(kWindowTitle));
  // The window is as large as its content asks, follows it when it changes, and cannot be
  // resized by the user.
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new ContentView(*model_, desktopServices(machine_)));
  new ModalWindowKeeper(*window);
  // Polished first, so the size is the one the window will have once shown.
  window->ensurePolished();
  window->adjustSize();
  centreOnScreen(*window);
  window->show();
  window->raise();
  window->activateWindow();
  window_ = std::move(window);
}

}  // namespace glintwave
