#include "app/desktop_services.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <string>

namespace glintwave {

AppServices desktopServices(const Machine& machine) {
  // The path is taken now, while the program still lies where it was started: a second request
  // after a first move names the same place, as the first one did.
  const auto self = machine.ownExecutable.path();
  const Trash& trash = machine.trash;
  const PackageDatabase& packages = machine.packages;
  // Reading the package database takes a moment, so it is read once, and only when asked.
  auto owner = std::make_shared<std::optional<SelfRemoval>>();
  return {.terminate = [] { QCoreApplication::quit(); },
          .recycleSelf =
              [self, &trash](AppServices::RecycleCompletion completion) {
                QThreadPool::globalInstance()->start([self, &trash,
                                                      completion = std::move(completion)] {
                  // A program that cannot name its own file cannot move it either.
                  const auto failure = self ? trash.moveToTrash(*self) : self.failure();
                  if (failure)
                    completion(SelfRemovalFailure{self ? *self : std::string(), failure->message});
                  else
                    completion(std::nullopt);
                });
              },
          .selfRemoval =
              [self, &packages, owner] {
                // Only a copy that the package manager is known to hold is left to it; any other,
                // also one it cannot tell about, is the user's to move.
                if (!owner->has_value()) {
                  const auto held = self ? packages.holds(*self) : Result<bool>(self.failure());
                  *owner =
                      held && *held ? SelfRemoval::leftToPackageManager : SelfRemoval::movesToTrash;
                }
                return **owner;
              }};
}

}  // namespace glintwave
