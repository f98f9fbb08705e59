#pragma once

#include <QCoreApplication>
#include <QEventLoop>

namespace glintwave::testing {

// Runs the event loop until nothing is left to do now, so deferred renders have happened.
inline void settle() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
  }
}

}  // namespace glintwave::testing
