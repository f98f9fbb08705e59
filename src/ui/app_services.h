#pragma once

#include <functional>

namespace glintwave {

// What the window asks of the application and the desktop: ending the program, and moving the
// program's own file to the Trash. The window holds one set; tests give it recorders in place of
// the real services.
struct AppServices {
  // Ends the application; called on the main thread.
  std::function<void()> terminate;
  // Starts moving the running program's own file to the Trash and returns at once. `completion`
  // is called once the move has finished or failed, on whatever thread did the work.
  std::function<void(std::function<void()> completion)> recycleSelf;

  // The real services: quitting the event loop, and the desktop's Trash on a worker thread for
  // the program file that is running now.
  static AppServices platform();
};

}  // namespace glintwave
