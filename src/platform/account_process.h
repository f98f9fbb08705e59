#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/account_database.h"
#include "platform/failure.h"

namespace glintwave {

// Runs work as another account: in a child process that has become that account for good (its
// supplementary groups, group and user ids, real, effective and saved, with no way back) before
// the work starts. The work's answer travels back as bytes. It knows nothing of what the work does.
class AccountProcess {
 public:
  virtual ~AccountProcess() = default;

  // Runs `work` as `account` and gives back what it returned; a Failure when the child could not
  // be started, could not become the account, or ended without giving its whole answer. A child
  // that has not answered and ended within `timeout` (stopped, or waiting on a file system that
  // does not answer) is killed and left behind, and the Failure's code is std::errc::timed_out:
  // the caller never waits longer than that for one account.
  virtual Result<std::string> runAs(const Account& account,
                                    const std::function<std::string()>& work,
                                    std::chrono::milliseconds timeout) = 0;
};

}  // namespace glintwave
