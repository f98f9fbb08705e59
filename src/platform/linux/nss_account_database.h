#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/account_database.h"
#include "platform/linux/mount_snapshot.h"

namespace glintwave {

// The ordinary accounts' ids as a login.defs text sets them (UID_MIN, UID_MAX), with Debian's
// defaults for what it leaves out or spells wrongly.
UidRange ordinaryUidsFromLoginDefs(std::string_view loginDefs);

// The system's user database through the name service switch (getpwent), so that accounts of a
// directory service count as the local ones do, and the ordinary ids from a login.defs file.
// It looks at home folders through a mount table snapshot that its owner keeps for the run (the
// same one the walks to the homes use), or through one of its own when it is given none; getpwent
// keeps one cursor per process, so two threads must not use one database at once.
class NssAccountDatabase final : public AccountDatabase {
 public:
  explicit NssAccountDatabase(std::string loginDefs = "/etc/login.defs")
      : loginDefs_(std::move(loginDefs)), mounts_(ownMounts_) {}
  NssAccountDatabase(std::string loginDefs, const MountSnapshot& mounts)
      : loginDefs_(std::move(loginDefs)), mounts_(mounts) {}
  NssAccountDatabase(const NssAccountDatabase&) = delete;
  NssAccountDatabase& operator=(const NssAccountDatabase&) = delete;

  Result<std::vector<Account>> accounts() const override;
  UidRange ordinaryUids() const override;
  Result<HomeEntry> homeEntry(const std::string& home) const override;

 private:
  std::string loginDefs_;
  MountSnapshot ownMounts_;
  const MountSnapshot& mounts_;
};

}  // namespace glintwave
