// The floor of the toolkit: a bare Qt Widgets window of a given size with nothing in it, built
// with the same compiler, flags and Qt as the program.
// Usage: bare_window WIDTH HEIGHT

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Glintwave Uninstaller"));
  window.setFixedSize(argc > 2 ? QString(argv[1]).toInt() : 380,
                      argc > 2 ? QString(argv[2]).toInt() : 460);
  window.show();
  return application.exec();
}
