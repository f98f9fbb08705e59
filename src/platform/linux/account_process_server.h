#pragma once

#include <sys/types.h>

#include "platform/account_process.h"

namespace glintwave {

// Runs work as other accounts from a small process of its own, forked once when it is made, which
// the program makes first thing, before it loads a toolkit or reads anything: for each request
// that process starts a child as ForkedAccountProcess does (the same drop, the same deadline, the
// same care to keep nothing of root's), so each child copies the little that process holds rather
// than the whole program. The request and the answer travel over a socket pair as data; the
// server process dies with the program. It does not know what the work does.
class AccountProcessServer final : public AccountProcess {
 public:
  // Forks the server process, whose children run `handler`. When the fork fails, every request
  // fails.
  explicit AccountProcessServer(Handler handler);
  // Lets the server process end and reaps it, waiting a short while at most.
  ~AccountProcessServer() override;
  AccountProcessServer(const AccountProcessServer&) = delete;
  AccountProcessServer& operator=(const AccountProcessServer&) = delete;

  // The server process's own deadline for the account is `timeout`; this side gives it a little
  // longer to report, and when it does not, ends it: the requests after that fail.
  Result<std::string> runAs(const Account& account, std::string_view request,
                            std::chrono::milliseconds timeout) override;

 private:
  void end();

  pid_t server_ = -1;
  int socket_ = -1;
};

}  // namespace glintwave
