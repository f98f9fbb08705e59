/*
 * Forks a child that becomes another account, runs the work there and sends the result back
 * through a pipe. The parent gathers groups and environment before the fork and afterwards only
 * waits, sharing with each run the list of children not yet reaped. The child passes through
 * runChild in a fixed order and leaves by _exit alone, with a status that tells the parent which
 * stage failed.
 */
#include "platform/linux/forked_account_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/linux/account_child.h"
#include "platform/linux/write_all.h"

namespace glintwave {

namespace {

constexpr int kAnswerDescriptor = 3;

Failure failure(std::string message, int error = 0) {
  return {std::move(message), std::error_code(error, std::generic_category())};
}

// A forked child has only the thread that called fork, so a lock held by another thread would stay
// locked in it for good. Each thread has one entry in this folder; when it cannot be opened, the
// answer is no and the run is refused.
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
  // Done before the standard descriptors are replaced: if the parent had one of them closed, the
  // pipe itself may be descriptor 0, 1 or 2 and would be overwritten below.
  if (answer != kAnswerDescriptor && ::dup2(answer, kAnswerDescriptor) < 0)
    return false;
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0)
    return false;
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // /dev/null may itself have landed on a closed standard descriptor, which then needs no copy.
    if (null != standard && ::dup2(null, standard) < 0)
      return false;
  }
  // Closes everything from 4 up, including the first copies of the pipe and, where it lies there,
  // of /dev/null.
  return ::close_range(kAnswerDescriptor + 1, ~0U, 0) == 0;
}

// Takes `environment` (see accountEnvironment) in place of this process's. The entries are the
// parent's, made before the fork, and last as long as the child.
bool takeOwnEnvironment(const std::vector<std::string>& environment) {
  if (::clearenv() != 0)
    return false;
  for (const auto& variable : environment) {
    if (::putenv(const_cast<char*>(variable.c_str())) != 0)
      return false;
  }
  return true;
}

// The ids change before bindToParent, since Linux clears a parent-death signal when the effective
// ids change. Leaving by _exit skips the exit handlers and the buffered output that the child
// copied from its parent.
[[noreturn]] void runChild(const Account& account, const std::vector<gid_t>& groups,
                           const std::vector<std::string>& environment, int answer, pid_t parent,
                           const std::function<std::string()>& work) {
  if (!keepOnlyTheAnswer(answer) || !becomeAccount(account.uid, account.gid, groups))
    ::_exit(account_child_status::couldNotBecomeAccount);
  if (!bindToParent(parent))
    ::_exit(account_child_status::parentGone);
  if (!takeOwnEnvironment(environment) || ::chdir("/") != 0)
    ::_exit(account_child_status::couldNotBecomeAccount);
  std::string bytes;
  // An exception must not leave this function, or the child would go on as a second copy of the
  // program.
  try {
    bytes = work();
  } catch (...) {
    ::_exit(account_child_status::workFailed);
  }
  const bool answered = !writeAll(kAnswerDescriptor, bytes);
  ::_exit(answered ? 0 : account_child_status::answerNotWritten);
}

}  // namespace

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
  // Comes ahead of the checks, so that even a refused run reaps what has ended.
  reapLeftBehind(leftBehind_);
  if (!onlyThread())
    return failure("Could not act as this account while other threads run");
  // Read before the fork: the name service may open files and sockets.
  const std::vector<gid_t> groups = groups_.groupsOf(account.name, account.gid);
  const std::vector<std::string> environment = accountEnvironment(account);
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0)
    return accountChildNotStarted(errno);
  // Taken before the fork: if this process dies early, the child's own getppid would already name
  // another one.
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    // Kept at once, because close may change errno.
    const int error = errno;
    ::close(answer[0]);
    ::close(answer[1]);
    return accountChildNotStarted(error);
  }
  if (child == 0) {
    ::close(answer[0]);
    runChild(account, groups, environment, answer[1], parent, work);
  }
  ::close(answer[1]);
  // The parent's write end is closed by now, so reading can reach the end of the answer once the
  // child's side closes.
  return awaitAccountChild(child, answer[0], timeout, leftBehind_);
}

}  // namespace glintwave
