/*
 * Covers both sides of work done in a child process under another account. The child calls
 * becomeAccount and then bindToParent, in that order. The parent calls awaitAccountChild, which
 * reads the pipe to its end, reaps the child and lets the exit status decide whether the bytes
 * count as an answer. One deadline spans reading and reaping. A child that outlives its kill goes
 * into a list the caller owns, which reapLeftBehind later shortens; nothing is remembered here
 * between calls.
 */
#include "platform/linux/account_child.h"

#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <system_error>

#include "platform/linux/descriptor_wait.h"

namespace glintwave {

namespace {

using Clock = std::chrono::steady_clock;

// How long a child killed at its deadline is given to end before it is left behind.
constexpr auto kEndAfterKill = std::chrono::milliseconds(200);

Failure failure(std::string message, int error = 0) {
  return {std::move(message), std::error_code(error, std::generic_category())};
}

// Reads the answer until the child closes its end; false when `deadline` came first.
bool readAnswer(int descriptor, Clock::time_point deadline, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    switch (awaitReadable(descriptor, deadline)) {
      case Readable::timedOut:
        return false;
      // A wait that failed ends the answer as its end would: what came is all there is.
      case Readable::failed:
        return true;
      case Readable::yes:
        break;
    }
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    // End of stream and a read error both end the answer; whether it is complete is judged later
    // from the exit status.
    if (count <= 0)
      return true;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

enum class Reaped { ended, notYet, lost };

// Reaps the child without ever blocking: a child that cannot end yet is not waited for past
// `deadline`. The wait is on the child's process descriptor, which becomes readable the moment it
// ends; where the kernel has none, on short sleeps.
Reaped reapBefore(pid_t child, Clock::time_point deadline, int& status) {
  // The child has not been reaped yet, so its process id cannot have passed to another process. A
  // negative result selects the sleeping fallback below.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  Reaped outcome = Reaped::notYet;
  for (;;) {
    const pid_t reaped = ::waitpid(child, &status, WNOHANG);
    if (reaped == child) {
      outcome = Reaped::ended;
      break;
    }
    // Any error but an interruption means there is no such child to wait for, for example because
    // it was reaped elsewhere, and trying again would not help.
    if (reaped < 0 && errno != EINTR) {
      outcome = Reaped::lost;
      break;
    }
    const int left = millisecondsUntil(deadline);
    // The deadline is looked at only after a waitpid, so a child that has already ended is reaped
    // even when no time is left.
    if (reaped == 0 && left == 0)
      break;
    if (reaped != 0)
      continue;
    pollfd ready{.fd = ended, .events = POLLIN, .revents = 0};
    if (ended >= 0)
      ::poll(&ready, 1, left);
    else
      ::poll(nullptr, 0, std::min(left, 2));
  }
  if (ended >= 0)
    ::close(ended);
  return outcome;
}

// Whole seconds are written as such: 1000 gives "1 second", 1500 gives "1500 milliseconds".
std::string spanText(std::chrono::milliseconds span) {
  if (span.count() % 1000 != 0)
    return std::to_string(span.count()) + " milliseconds";
  const auto seconds = span.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::optional<Failure> failureOfChild(int status) {
  // A child ended by a signal has no exit status to read, so this case comes before the switch.
  if (WIFSIGNALED(status))
    return failure("The removal as this account was ended by signal " +
                   std::to_string(WTERMSIG(status)));
  switch (WEXITSTATUS(status)) {
    case 0:
      return std::nullopt;
    case account_child_status::couldNotBecomeAccount:
      return failure("Could not act as this account");
    case account_child_status::workFailed:
      return failure("The removal as this account stopped on an unexpected error");
    case account_child_status::answerNotWritten:
      return failure("The removal as this account could not report its outcome");
    case account_child_status::parentGone:
      return failure("The removal as this account lost the process that started it");
    case account_child_status::requestUnreadable:
      return failure("The removal as this account could not read what it was asked");
    default:
      return failure("The removal as this account ended with status " +
                     std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

bool becomeAccount(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  // The order matters: setting groups and group ids needs privileges that are lost once the user
  // ids change, so the user ids go last.
  if (::setgroups(groups.size(), groups.data()) != 0)
    return false;
  if (::setresgid(gid, gid, gid) != 0)
    return false;
  if (::setresuid(uid, uid, uid) != 0)
    return false;
  uid_t realUid, effectiveUid, savedUid;
  gid_t realGid, effectiveGid, savedGid;
  if (::getresuid(&realUid, &effectiveUid, &savedUid) != 0 ||
      ::getresgid(&realGid, &effectiveGid, &savedGid) != 0)
    return false;
  if (realUid != uid || effectiveUid != uid || savedUid != uid || realGid != gid ||
      effectiveGid != gid || savedGid != gid)
    return false;
  // No way back: an account other than root can no longer take root's ids.
  return uid == 0 || (::setuid(0) != 0 && ::setgid(0) != 0);
}

std::vector<std::string> accountEnvironment(const Account& account) {
  return {"HOME=" + account.home, "USER=" + account.name, "LOGNAME=" + account.name,
          "PATH=/usr/bin:/bin", "LC_ALL=C"};
}

bool bindToParent(pid_t parent) {
  // The death signal is requested before the parent is compared. A parent that died earlier shows
  // up as a different parent id, and one that dies later triggers the signal; the reverse order
  // would leave a gap.
  return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent &&
         ::prctl(PR_SET_DUMPABLE, 0) == 0;
}

Result<std::string> awaitAccountChild(pid_t child, int answer, std::chrono::milliseconds timeout,
                                      std::vector<pid_t>& leftBehind) {
  const auto deadline = Clock::now() + timeout;
  std::string bytes;
  const bool answered = readAnswer(answer, deadline, bytes);
  ::close(answer);
  int status = 0;
  // Without the end of the answer the child counts as still running. With a timeout of five
  // seconds and an answer complete after four, one second remains for reaping.
  const Reaped reaped = answered ? reapBefore(child, deadline, status) : Reaped::notYet;
  if (reaped == Reaped::lost)
    return failure("Lost track of the removal as this account", ECHILD);
  if (reaped == Reaped::notYet) {
    ::kill(child, SIGKILL);
    // The kill gets its own short allowance, since the original deadline may already have passed.
    // Even a child that ends within it is reported as timed out, and its partial answer is
    // dropped.
    if (reapBefore(child, Clock::now() + kEndAfterKill, status) == Reaped::notYet)
      leftBehind.push_back(child);
    return accountRemovalTimedOut(timeout);
  }
  // A child that dies halfway also closes the pipe, so the bytes are returned only after an exit
  // status of zero.
  if (const auto failed = failureOfChild(status))
    return *failed;
  return bytes;
}

void reapLeftBehind(std::vector<pid_t>& leftBehind) {
  std::erase_if(leftBehind, [](pid_t child) {
    int status = 0;
    // Zero means still running, so the child stays listed; a reaped child, or one that can no
    // longer be waited for, is dropped.
    return ::waitpid(child, &status, WNOHANG) != 0;
  });
}

Failure accountRemovalTimedOut(std::chrono::milliseconds timeout) {
  return failure("The removal as this account did not end within " + spanText(timeout) +
                     " and was stopped; what became of its components is not known",
                 ETIMEDOUT);
}

Failure accountChildNotStarted(int error) {
  return failure("Could not start the removal as this account", error);
}

}  // namespace glintwave
