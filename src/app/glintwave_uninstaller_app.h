#pragma once

#include <QApplication>

#include "app/app_delegate.h"
#include "app/display_session.h"
#include "app/translations.h"

namespace glintwave {

// The program's entry structure: it owns the application object, the translations for the
// user's language, the machine's real services and the one delegate, declares no window of its
// own and runs the event loop. It knows nothing of the window's content.
class GlintwaveUninstallerApp {
 public:
  GlintwaveUninstallerApp(int& argc, char** argv);

  // Finishes launching and runs until the application ends.
  int exec();

 private:
  // Declared before the application object, which reads the platform it chooses.
  DisplaySession displaySession_;
  // The machine's real services, built here once and lent to everything below. They outlive the
  // application object, which waits for the worker threads that may still use them.
  Machine machine_;
  QApplication application_;
  // Installed before the delegate builds anything that shows a text.
  Translations translations_;
  AppDelegate delegate_;
};

}  // namespace glintwave
