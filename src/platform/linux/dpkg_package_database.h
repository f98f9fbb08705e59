#pragma once

#include <string>

#include "platform/package_database.h"
#include "platform/process_launcher.h"

namespace glintwave {

// Debian's package database, asked through dpkg-query. `adminFolder` names a dpkg database other
// than the system's; empty means the system's.
class DpkgPackageDatabase final : public PackageDatabase {
 public:
  explicit DpkgPackageDatabase(const ProcessLauncher& processes, std::string adminFolder = {})
      : processes_(processes), adminFolder_(std::move(adminFolder)) {}

  Result<bool> holds(const std::string& path) const override;

 private:
  const ProcessLauncher& processes_;
  std::string adminFolder_;
};

}  // namespace glintwave
