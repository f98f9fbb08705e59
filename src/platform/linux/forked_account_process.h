#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/account_process.h"
#include "platform/linux/group_membership.h"

namespace glintwave {

// Runs work as another account in a forked child of this process. Before the work starts, the
// child takes the account's supplementary groups, group id and user id (real, effective and
// saved) and checks that it cannot take root's back; then it arranges to die with its parent,
// forbids being traced or dumped, and keeps nothing of root's: no descriptor but its answer pipe
// and /dev/null as standard input, output and error, and an environment of its own. The child
// runs this process's own code without a new program, so it refuses while other threads run, and
// it copies the whole process: SpawnedAccountProcess starts a small program of ours instead.
// It keeps the children it killed at a deadline and could not reap yet, to reap them later
// without ever waiting for one, and the system's group membership, read once where it can be.
class ForkedAccountProcess final : public AccountProcess {
 public:
  explicit ForkedAccountProcess(Handler handler = {}) : handler_(std::move(handler)) {}
  ForkedAccountProcess(const ForkedAccountProcess&) = delete;
  ForkedAccountProcess& operator=(const ForkedAccountProcess&) = delete;

  // Runs the handler on `request`.
  Result<std::string> runAs(const Account& account, std::string_view request,
                            std::chrono::milliseconds timeout) override;

  // Runs `work`, whatever it is, the same way.
  Result<std::string> runAs(const Account& account, const std::function<std::string()>& work,
                            std::chrono::milliseconds timeout);

 private:
  Handler handler_;
  GroupMembership groups_;

  // Children killed at their deadline that had not ended yet: a process with a request in flight
  // on a file system that does not answer ends only once it answers.
  std::vector<pid_t> leftBehind_;
};

}  // namespace glintwave
