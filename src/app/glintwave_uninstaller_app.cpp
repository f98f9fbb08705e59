#include "app/glintwave_uninstaller_app.h"

#include <QFile>
#include <QIcon>

namespace glintwave {

GlintwaveUninstallerApp::GlintwaveUninstallerApp(int& argc, char** argv)
    : application_(argc, argv), translations_(QLocale::system()), delegate_() {
  QApplication::setApplicationName(AppDelegate::kWindowTitle);
  // The desktop entry that the desktop matches the window to, for its name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.korvaneulmstead.GlintwaveUninstaller"));
  QApplication::setQuitOnLastWindowClosed(
      AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
  const QString logo = QStringLiteral(":/logo.png");
  if (QFile::exists(logo))
    QApplication::setWindowIcon(QIcon(logo));
}

int GlintwaveUninstallerApp::exec() {
  delegate_.applicationDidFinishLaunching();
  return QApplication::exec();
}

}  // namespace glintwave
