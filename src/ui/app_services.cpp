#include "ui/app_services.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <string>

#include "platform/own_executable.h"
#include "platform/trash.h"

namespace glintwave {

AppServices AppServices::platform() {
  // The path is taken now, while the program still lies where it was started: a second request
  // after a first move names the same place, as the first one did.
  return {.terminate = [] { QCoreApplication::quit(); },
          .recycleSelf =
              [self = ownExecutablePath()](std::function<void()> completion) {
                QThreadPool::globalInstance()->start([self, completion = std::move(completion)] {
                  // Whether or not the file reached the Trash, the program ends.
                  moveToTrash(self);
                  completion();
                });
              }};
}

}  // namespace glintwave
