#pragma once

#include <string>
#include <string_view>

#include "platform/account_database.h"

namespace glintwave {

// The ordinary accounts' ids as a login.defs text sets them (UID_MIN, UID_MAX), with Debian's
// defaults for what it leaves out or spells wrongly.
UidRange ordinaryUidsFromLoginDefs(std::string_view loginDefs);

// The system's user database through the name service switch (getpwent), so that accounts of a
// directory service count as the local ones do, and the ordinary ids from a login.defs file.
// It holds no state of its own beyond the file's path; getpwent keeps one cursor per process, so
// two threads must not list the accounts at once.
class NssAccountDatabase final : public AccountDatabase {
 public:
  explicit NssAccountDatabase(std::string loginDefs = "/etc/login.defs")
      : loginDefs_(std::move(loginDefs)) {}

  Result<std::vector<Account>> accounts() const override;
  UidRange ordinaryUids() const override;
  Result<HomeEntry> homeEntry(const std::string& home) const override;

 private:
  std::string loginDefs_;
};

}  // namespace glintwave
