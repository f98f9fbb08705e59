#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace glintwave {

// One account of the system's user database: its name, its ids and its home folder as recorded.
struct Account {
  std::string name;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::string home;

  bool operator==(const Account&) const = default;
};

// The user ids of ordinary (human) accounts, both ends included.
struct UidRange {
  std::uint32_t first = 1000;
  std::uint32_t last = 60000;

  bool contains(std::uint32_t uid) const { return uid >= first && uid <= last; }
  bool operator==(const UidRange&) const = default;
};

// What sits at an account's home folder path itself, as seen without following a final link and
// without looking inside.
struct HomeEntry {
  // `root` is a folder that is the root of the file system, however the path spells it.
  // `userMount` is a file system that an ordinary user mounted, at the home folder or above it:
  // root does not look at it, since its server answers as it pleases, or never; `owner` is then
  // the user who mounted it.
  enum class Kind { missing, folder, root, link, other, userMount };
  Kind kind = Kind::missing;
  std::uint32_t owner = 0;

  bool operator==(const HomeEntry&) const = default;
};

// The system's accounts: who they are, which ids count as ordinary, and what their home folder
// entries are. It reads and never changes anything, and it never looks inside a home folder.
class AccountDatabase {
 public:
  virtual ~AccountDatabase() = default;

  // Every account the system knows, local or from a directory service, each name once, in the
  // order the database gives them.
  virtual Result<std::vector<Account>> accounts() const = 0;

  // The ids of ordinary accounts on this system.
  virtual UidRange ordinaryUids() const = 0;

  // The entry at `home`, which the caller has checked is on a way that only root can change. It
  // never touches a file system that an ordinary user mounted.
  virtual Result<HomeEntry> homeEntry(const std::string& home) const = 0;
};

}  // namespace glintwave
