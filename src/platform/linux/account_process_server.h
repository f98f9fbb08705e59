#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/account_process.h"

namespace glintwave {

// Where the program of the server's own (see serveAccountRequests) lies, relative to the folder
// that holds the program's executable, as the build tree, `cmake --install` and the Debian package
// lay them out.
inline constexpr std::string_view kAccountRunnerFromProgramFolder =
    "../libexec/glintwave-uninstaller/run-as-accounts";

// Runs work as other accounts from a small process of its own, made once, first thing, before the
// program loads a toolkit or reads anything: for each request that process starts a child as
// ForkedAccountProcess does (the same drop, the same deadline, the same care to keep nothing of
// root's), so each child copies the little that process holds rather than the whole program.
// Given the path of a small program of ours that serves the same requests, the process becomes
// that program, with every symbol bound once, and its children copy less still; it stays a fork
// of this program when that one is missing, or lies where someone other than root could change
// it. The request and the answer travel over a socket pair as data; the server process dies with
// the program. It does not know what the work does.
class AccountProcessServer final : public AccountProcess {
 public:
  // Forks the server process, whose children run `handler`, or the runner's own work, which must
  // be the same. When the fork fails, every request fails.
  explicit AccountProcessServer(Handler handler, std::optional<std::string> runner = {});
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

// The server's side, for the small program that a server process becomes: answers the requests
// that arrive on descriptor 3 with `handler`, each in a child that has become its account, until
// the program at the other end closes it. False at once when descriptor 3 is no socket (someone
// started the program by hand); it never returns otherwise.
bool serveAccountRequests(AccountProcess::Handler handler);

}  // namespace glintwave
