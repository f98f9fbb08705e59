/*
 * Startup runs in two steps: construction readies the platform, toolkit, translations and delegate
 * in turn, then exec() launches the delegate and enters the event loop.
 */
#include "app/glintwave_uninstaller_app.h"

#include <QIcon>
#include <QPixmap>

#include "ui/logo_image.h"

namespace glintwave {

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
GlintwaveUninstallerApp::GlintwaveUninstallerApp(int& argc, char** argv)
    : displaySession_(argc, argv),
      application_(argc, argv),
      translations_(QLocale::system()),
      delegate_(machine_) {
  displaySession_.restoreEnvironment();
  QApplication::setApplicationName(AppDelegate::kWindowTitle);
  // The desktop entry that the desktop matches the window to, for its name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.korvaneulmstead.GlintwaveUninstaller"));
  QApplication::setQuitOnLastWindowClosed(
      AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
  const QImage logo = logoImage();
  // A null logo leaves the default window icon.
  if (!logo.isNull())
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(logo)));
}

int GlintwaveUninstallerApp::exec() {
  // Must come first: the next call blocks until the application quits.
  delegate_.applicationDidFinishLaunching();
  return QApplication::exec();
}

}  // namespace glintwave
