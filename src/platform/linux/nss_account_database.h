#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/account_database.h"
#include "platform/linux/mount_table.h"

namespace glintwave {

// The ordinary accounts' ids as a login.defs text sets them (UID_MIN, UID_MAX), with Debian's
// defaults for what it leaves out or spells wrongly.
UidRange ordinaryUidsFromLoginDefs(std::string_view loginDefs);

// The system's user database through the name service switch (getpwent), so that accounts of a
// directory service count as the local ones do, and the ordinary ids from a login.defs file.
// Besides the file's path it keeps the mount table, read at the first home folder it is asked
// about and kept for the run; getpwent keeps one cursor per process, so two threads must not use
// one database at once.
class NssAccountDatabase final : public AccountDatabase {
 public:
  explicit NssAccountDatabase(std::string loginDefs = "/etc/login.defs")
      : loginDefs_(std::move(loginDefs)) {}

  Result<std::vector<Account>> accounts() const override;
  UidRange ordinaryUids() const override;
  Result<HomeEntry> homeEntry(const std::string& home) const override;

 private:
  const Result<std::vector<MountEntry>>& mountTable() const;

  std::string loginDefs_;
  mutable std::optional<Result<std::vector<MountEntry>>> mounts_;
};

}  // namespace glintwave
