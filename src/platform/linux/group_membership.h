#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glintwave {

// Whether an nsswitch.conf text has the system take supplementary groups from the group file
// alone: its initgroups line, or its group line when it has none, names the `files` service and
// nothing else.
bool groupsComeFromFilesAlone(std::string_view nsswitch);

// The supplementary groups of accounts as the system's group database gives them, the account's
// own group first. When the name service switch takes groups from the group file alone, that file
// is read once, at the first question, and kept; otherwise each question goes to getgrouplist,
// since a directory service need not list its groups. It reads and never changes anything.
class GroupMembership {
 public:
  explicit GroupMembership(std::string nsswitch = "/etc/nsswitch.conf",
                           std::string groupFile = "/etc/group")
      : nsswitch_(std::move(nsswitch)), groupFile_(std::move(groupFile)) {}

  std::vector<gid_t> groupsOf(const std::string& name, gid_t gid) const;

 private:
  // The groups that list each user as a member, in the file's order; nothing when the switch does
  // not take groups from the file alone, or the file cannot be read.
  using Members = std::unordered_map<std::string, std::vector<gid_t>>;
  const std::optional<Members>& members() const;

  std::string nsswitch_;
  std::string groupFile_;
  mutable std::optional<std::optional<Members>> members_;
};

}  // namespace glintwave
