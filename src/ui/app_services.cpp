#include "ui/app_services.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <string>

#include "platform/own_executable.h"
#include "platform/package_database.h"
#include "platform/trash.h"

namespace glintwave {

AppServices AppServices::platform() {
  // The path is taken now, while the program still lies where it was started: a second request
  // after a first move names the same place, as the first one did.
  const std::string self = ownExecutablePath();
  // Reading the package database takes a moment, so it is read once, and only when asked.
  auto owner = std::make_shared<std::optional<SelfRemoval>>();
  return {.terminate = [] { QCoreApplication::quit(); },
          .recycleSelf =
              [self](RecycleCompletion completion) {
                QThreadPool::globalInstance()->start([self, completion = std::move(completion)] {
                  if (auto reason = moveToTrash(self))
                    completion(SelfRemovalFailure{self, std::move(*reason)});
                  else
                    completion(std::nullopt);
                });
              },
          .selfRemoval =
              [self, owner] {
                if (!owner->has_value())
                  *owner = installedByPackageManager(self) ? SelfRemoval::leftToPackageManager
                                                           : SelfRemoval::movesToTrash;
                return **owner;
              }};
}

}  // namespace glintwave
