#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/account_database.h"
#include "platform/failure.h"

namespace glintwave {

// Runs work as another account: in a child process that has become that account for good (its
// supplementary groups, group and user ids, real, effective and saved, with no way back) before
// the work starts. The work is fixed when the process is made (its Handler); each call describes
// what to do as data, and the answer travels back as bytes. It knows nothing of what the work does.
class AccountProcess {
 public:
  // The work, done in the child as the account: it reads the request and gives the answer.
  using Handler = std::function<std::string(std::string_view request)>;

  virtual ~AccountProcess() = default;

  // Runs the work on `request` as `account` and gives back what it returned; a Failure when the
  // child could not be started, could not become the account, or ended without giving its whole
  // answer. A child that has not answered and ended within `timeout` (stopped, or waiting on a
  // file system that does not answer) is killed and left behind, and the Failure's code is
  // std::errc::timed_out: the caller never waits much longer than that for one account.
  virtual Result<std::string> runAs(const Account& account, std::string_view request,
                                    std::chrono::milliseconds timeout) = 0;
};

}  // namespace glintwave
