#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace glintwave::testing {

// Runs the event loop until nothing is left to do now, so deferred renders have happened.
inline void settle() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
  }
}

// The descendant of `root` with that object name and type; a test that names a missing child
// fails with the name instead of crashing.
template <typename Widget = QWidget>
Widget& namedChild(const QWidget& root, const char* name) {
  auto* widget = root.findChild<Widget*>(name);
  if (widget == nullptr)
    throw std::runtime_error(std::string("no child ") + name);
  return *widget;
}

// The desktop's interface font for as long as it lives, as a desktop sets it for every program.
class ScopedApplicationFont {
 public:
  explicit ScopedApplicationFont(int points) : previous_(QApplication::font()) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  ~ScopedApplicationFont() { QApplication::setFont(previous_); }
  ScopedApplicationFont(const ScopedApplicationFont&) = delete;
  ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

 private:
  QFont previous_;
};

}  // namespace glintwave::testing
