#include "platform/linux/forked_account_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/linux/descriptor_wait.h"
#include "platform/linux/write_all.h"

namespace glintwave {

namespace {

using Clock = std::chrono::steady_clock;

// The child's exit statuses when it gives no answer.
constexpr int kCouldNotBecomeAccount = 70;
constexpr int kWorkFailed = 71;
constexpr int kAnswerNotWritten = 72;
constexpr int kParentGone = 73;

constexpr int kAnswerDescriptor = 3;

// How long a child killed at its deadline is given to end before it is left behind.
constexpr auto kEndAfterKill = std::chrono::milliseconds(200);

Failure failure(std::string message, int error = 0) {
  return {std::move(message), std::error_code(error, std::generic_category())};
}

bool onlyThread() {
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error)
    return false;
  return std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

// Keeps the answer pipe as descriptor 3 and nothing else of the parent's: standard input, output
// and error become /dev/null, so that the child cannot hold the parent's terminal or pipe open.
bool keepOnlyTheAnswer(int answer) {
  if (answer != kAnswerDescriptor && ::dup2(answer, kAnswerDescriptor) < 0)
    return false;
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0)
    return false;
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (null != standard && ::dup2(null, standard) < 0)
      return false;
  }
  return ::close_range(kAnswerDescriptor + 1, ~0U, 0) == 0;
}

// Becomes the account for good. Nothing here may fail silently: a child that is not exactly the
// account must not run the work.
bool becomeAccount(const Account& account, const std::vector<gid_t>& groups) {
  if (::setgroups(groups.size(), groups.data()) != 0)
    return false;
  if (::setresgid(account.gid, account.gid, account.gid) != 0)
    return false;
  if (::setresuid(account.uid, account.uid, account.uid) != 0)
    return false;
  uid_t realUid, effectiveUid, savedUid;
  gid_t realGid, effectiveGid, savedGid;
  if (::getresuid(&realUid, &effectiveUid, &savedUid) != 0 ||
      ::getresgid(&realGid, &effectiveGid, &savedGid) != 0)
    return false;
  if (realUid != account.uid || effectiveUid != account.uid || savedUid != account.uid ||
      realGid != account.gid || effectiveGid != account.gid || savedGid != account.gid)
    return false;
  // No way back: an account other than root can no longer take root's ids.
  return account.uid == 0 || (::setuid(0) != 0 && ::setgid(0) != 0);
}

// What the child keeps once it is the account. The kernel forgets a death signal asked for before
// the ids changed, so it is asked for now, and a parent that died before this point is noticed by
// the child's new parent. Whether the child may be traced or dumped would otherwise depend on the
// machine's fs.suid_dumpable.
bool bindToParent(pid_t parent) {
  return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent &&
         ::prctl(PR_SET_DUMPABLE, 0) == 0;
}

// The account's own environment instead of root's: its home, its name, a fixed search path and
// the C locale.
bool takeOwnEnvironment(const Account& account) {
  return ::clearenv() == 0 && ::setenv("HOME", account.home.c_str(), 1) == 0 &&
         ::setenv("USER", account.name.c_str(), 1) == 0 &&
         ::setenv("LOGNAME", account.name.c_str(), 1) == 0 &&
         ::setenv("PATH", "/usr/bin:/bin", 1) == 0 && ::setenv("LC_ALL", "C", 1) == 0;
}

[[noreturn]] void runChild(const Account& account, const std::vector<gid_t>& groups, int answer,
                           pid_t parent, const std::function<std::string()>& work) {
  if (!keepOnlyTheAnswer(answer) || !becomeAccount(account, groups))
    ::_exit(kCouldNotBecomeAccount);
  if (!bindToParent(parent))
    ::_exit(kParentGone);
  if (!takeOwnEnvironment(account) || ::chdir("/") != 0)
    ::_exit(kCouldNotBecomeAccount);
  std::string bytes;
  try {
    bytes = work();
  } catch (...) {
    ::_exit(kWorkFailed);
  }
  const bool answered = !writeAll(kAnswerDescriptor, bytes);
  ::_exit(answered ? 0 : kAnswerNotWritten);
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
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  Reaped outcome = Reaped::notYet;
  for (;;) {
    const pid_t reaped = ::waitpid(child, &status, WNOHANG);
    if (reaped == child) {
      outcome = Reaped::ended;
      break;
    }
    if (reaped < 0 && errno != EINTR) {
      outcome = Reaped::lost;
      break;
    }
    const int left = millisecondsUntil(deadline);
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

std::string spanText(std::chrono::milliseconds span) {
  if (span.count() % 1000 != 0)
    return std::to_string(span.count()) + " milliseconds";
  const auto seconds = span.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::optional<Failure> failureOfChild(int status) {
  if (WIFSIGNALED(status))
    return failure("The removal as this account was ended by signal " +
                   std::to_string(WTERMSIG(status)));
  switch (WEXITSTATUS(status)) {
    case 0:
      return std::nullopt;
    case kCouldNotBecomeAccount:
      return failure("Could not act as this account");
    case kWorkFailed:
      return failure("The removal as this account stopped on an unexpected error");
    case kAnswerNotWritten:
      return failure("The removal as this account could not report its outcome");
    case kParentGone:
      return failure("The removal as this account lost the process that started it");
    default:
      return failure("The removal as this account ended with status " +
                     std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

Failure accountRemovalTimedOut(std::chrono::milliseconds timeout) {
  return failure("The removal as this account did not end within " + spanText(timeout) +
                     " and was stopped; what became of its components is not known",
                 ETIMEDOUT);
}

void ForkedAccountProcess::reapLeftBehind() {
  std::erase_if(leftBehind_, [](pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) != 0;
  });
}

Result<std::string> ForkedAccountProcess::runAs(const Account& account, std::string_view request,
                                                std::chrono::milliseconds timeout) {
  if (!handler_)
    return failure("The removal as this account has no work to do", EINVAL);
  return runAs(
      account, [&] { return handler_(request); }, timeout);
}

Result<std::string> ForkedAccountProcess::runAs(const Account& account,
                                                const std::function<std::string()>& work,
                                                std::chrono::milliseconds timeout) {
  reapLeftBehind();
  if (!onlyThread())
    return failure("Could not act as this account while other threads run");
  // Read before the fork: the name service may open files and sockets.
  const std::vector<gid_t> groups = groups_.groupsOf(account.name, account.gid);
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0)
    return failure("Could not start the removal as this account", errno);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(answer[0]);
    ::close(answer[1]);
    return failure("Could not start the removal as this account", error);
  }
  if (child == 0) {
    ::close(answer[0]);
    runChild(account, groups, answer[1], parent, work);
  }
  ::close(answer[1]);

  const auto deadline = Clock::now() + timeout;
  std::string bytes;
  const bool answered = readAnswer(answer[0], deadline, bytes);
  ::close(answer[0]);
  int status = 0;
  const Reaped reaped = answered ? reapBefore(child, deadline, status) : Reaped::notYet;
  if (reaped == Reaped::lost)
    return failure("Lost track of the removal as this account", ECHILD);
  if (reaped == Reaped::notYet) {
    ::kill(child, SIGKILL);
    if (reapBefore(child, Clock::now() + kEndAfterKill, status) == Reaped::notYet)
      leftBehind_.push_back(child);
    return accountRemovalTimedOut(timeout);
  }
  if (const auto failed = failureOfChild(status))
    return *failed;
  return bytes;
}

}  // namespace glintwave
