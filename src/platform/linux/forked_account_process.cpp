#include "platform/linux/forked_account_process.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace glintwave {

namespace {

// The child's exit statuses when it gives no answer.
constexpr int kCouldNotBecomeAccount = 70;
constexpr int kWorkFailed = 71;
constexpr int kAnswerNotWritten = 72;

constexpr int kAnswerDescriptor = 3;

Failure failure(std::string message, int error = 0) {
  return {std::move(message), std::error_code(error, std::generic_category())};
}

// The account's supplementary groups as the system's group database lists them, its own group
// first. Read before the fork: the name service may open files and sockets.
std::vector<gid_t> groupsOf(const Account& account) {
  std::vector<gid_t> groups(32);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(account.name.c_str(), account.gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return groups;
    }
    groups.resize(static_cast<std::size_t>(count) > groups.size() ? static_cast<std::size_t>(count)
                                                                  : groups.size() * 2);
  }
}

bool onlyThread() {
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error)
    return false;
  return std::distance(tasks, std::filesystem::directory_iterator()) == 1;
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

bool writeAll(int descriptor, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

[[noreturn]] void runChild(const Account& account, const std::vector<gid_t>& groups, int answer,
                           const std::function<std::string()>& work) {
  // The child must not outlive the parent that waits for its answer.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (answer != kAnswerDescriptor) {
    if (::dup2(answer, kAnswerDescriptor) < 0)
      ::_exit(kCouldNotBecomeAccount);
  }
  ::close_range(kAnswerDescriptor + 1, ~0U, 0);
  if (!becomeAccount(account, groups) || ::chdir("/") != 0)
    ::_exit(kCouldNotBecomeAccount);
  std::string bytes;
  try {
    bytes = work();
  } catch (...) {
    ::_exit(kWorkFailed);
  }
  ::_exit(writeAll(kAnswerDescriptor, bytes) ? 0 : kAnswerNotWritten);
}

std::string readAll(int descriptor) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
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
    default:
      return failure("The removal as this account ended with status " +
                     std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

Result<std::string> ForkedAccountProcess::runAs(const Account& account,
                                                const std::function<std::string()>& work) {
  if (!onlyThread())
    return failure("Could not act as this account while other threads run");
  const std::vector<gid_t> groups = groupsOf(account);
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0)
    return failure("Could not start the removal as this account", errno);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(answer[0]);
    ::close(answer[1]);
    return failure("Could not start the removal as this account", error);
  }
  if (child == 0) {
    ::close(answer[0]);
    runChild(account, groups, answer[1], work);
  }
  ::close(answer[1]);
  const std::string bytes = readAll(answer[0]);
  ::close(answer[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return failure("Lost track of the removal as this account", errno);
  }
  if (const auto failed = failureOfChild(status))
    return *failed;
  return bytes;
}

}  // namespace glintwave
