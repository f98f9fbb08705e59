#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glintwave {

// One field of a journal entry: a name of capital letters, digits and underscores, and its value.
struct JournalField {
  std::string name;
  std::string value;

  bool operator==(const JournalField&) const = default;
};

// The system journal, where administrators look later for what was done on the machine. This
// interface sends one structured entry at a time; it does not decide what is recorded, and a
// removal never depends on its answer.
class Journal {
 public:
  virtual ~Journal() = default;

  // Sends one entry made of `fields`, in their order (a name may repeat); true when a running
  // journal took it, false when there is none or it refused the entry.
  virtual bool send(const std::vector<JournalField>& fields) = 0;
};

// Who started the process and as whom it runs. The variables that sudo and pkexec set
// (SUDO_USER, SUDO_UID, PKEXEC_UID) are only claims: anyone can set them, so they say who asked
// only when the process is root in its real and effective user ids, as sudo and pkexec leave it.
struct Invocation {
  std::uint32_t realUid = 0;
  std::string realUser;
  std::uint32_t effectiveUid = 0;
  std::string effectiveUser;
  std::optional<std::string> sudoUser = std::nullopt;
  std::optional<std::string> sudoUid = std::nullopt;
  std::optional<std::string> pkexecUid = std::nullopt;

  // Whether the claims come from sudo or pkexec (or from root itself), not from a user.
  bool claimsVouchedFor() const { return realUid == 0 && effectiveUid == 0; }

  bool operator==(const Invocation&) const = default;
};

}  // namespace glintwave
