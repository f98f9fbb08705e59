// Linked into a benchmark build of a program: once the first window has painted, it prints the
// moment on the monotonic clock and ends the program, so a driver that noted the moment before
// exec gets the time to the first painted window and, from the ended process, its peak memory.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class FirstPaintProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isVisible()) {
        seen_ = true;
        // Queued, so it runs once the whole window has painted and gone to the display.
        QTimer::singleShot(0, [] {
          const auto now = std::chrono::steady_clock::now().time_since_epoch();
          std::printf("first_paint_ns %lld\n",
                      static_cast<long long>(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
          std::fflush(stdout);
          QCoreApplication::exit(0);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

void installProbe() {
  qApp->installEventFilter(new FirstPaintProbe(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
