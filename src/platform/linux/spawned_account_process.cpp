#include "platform/linux/spawned_account_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/linux/account_child.h"
#include "platform/linux/account_runner.h"
#include "platform/linux/trusted_path.h"
#include "platform/linux/write_all.h"

namespace glintwave {

namespace {

// The runner, checked: a regular file of root's (or of this process's user) that nobody else may
// write, in a folder whose whole way is trusted, and that may be run.
bool trustedRunner(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos || untrustedPlaceOnTheWayTo(path.substr(0, slash)))
    return false;
  // A path, not an open file: whatever lies there (a pipe, say) cannot make the look wait.
  const int runner = ::open(path.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
  if (runner < 0)
    return false;
  struct stat info {};
  // A file that cannot be run (no execute bit, a file system mounted noexec) is no runner either.
  const bool trusted = ::fstat(runner, &info) == 0 && S_ISREG(info.st_mode) &&
                       (info.st_uid == 0 || info.st_uid == ::geteuid()) &&
                       !(info.st_mode & (S_IWGRP | S_IWOTH)) &&
                       ::faccessat(runner, "", X_OK, AT_EMPTY_PATH) == 0;
  ::close(runner);
  return trusted;
}

// `descriptor`, moved above the runner's own numbers when it is one of them, so that giving the
// runner its descriptors cannot overwrite another of them first; -1 when that failed.
int aboveRunnerDescriptors(int descriptor) {
  if (descriptor < 0 || descriptor >= kRunnerFirstOtherDescriptor)
    return descriptor;
  const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, kRunnerFirstOtherDescriptor);
  ::close(descriptor);
  return moved;
}

// The request as a file of its own in memory, read from its start: however long it is, writing it
// never waits for the runner.
int requestFile(std::string_view bytes) {
  const int file = ::memfd_create("glintwave-account-request", MFD_CLOEXEC);
  if (file < 0)
    return -1;
  const auto failed = writeAll(file, bytes);
  const int error = failed ? failed->value() : ::lseek(file, 0, SEEK_SET) != 0 ? errno : 0;
  if (error) {
    ::close(file);
    errno = error;
    return -1;
  }
  return file;
}

}  // namespace

std::unique_ptr<SpawnedAccountProcess> SpawnedAccountProcess::open(const std::string& runner) {
  if (!trustedRunner(runner))
    return nullptr;
  const int null = aboveRunnerDescriptors(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null < 0)
    return nullptr;
  return std::unique_ptr<SpawnedAccountProcess>(new SpawnedAccountProcess(runner, null));
}

SpawnedAccountProcess::SpawnedAccountProcess(std::string runner, int null)
    : runner_(std::move(runner)), null_(null) {
  // The runner starts with no signal blocked and every signal's default action, whatever this
  // process does with them.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_init(&attributes_);
  ::posix_spawnattr_setsigmask(&attributes_, &none);
  ::posix_spawnattr_setsigdefault(&attributes_, &all);
  ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

SpawnedAccountProcess::~SpawnedAccountProcess() {
  ::posix_spawnattr_destroy(&attributes_);
  ::close(null_);
}

Result<std::string> SpawnedAccountProcess::runAs(const Account& account, std::string_view request,
                                                 std::chrono::milliseconds timeout) {
  reapLeftBehind(leftBehind_);
  const std::vector<gid_t> groups = groups_.groupsOf(account.name, account.gid);
  const int requested = aboveRunnerDescriptors(
      requestFile(encodeRunnerRequest(account.uid, account.gid, groups, ::getpid(), request)));
  if (requested < 0)
    return accountChildNotStarted(errno);
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(requested);
    return accountChildNotStarted(error);
  }
  answer[0] = aboveRunnerDescriptors(answer[0]);
  answer[1] = aboveRunnerDescriptors(answer[1]);

  const std::vector<std::string> variables = accountEnvironment(account);
  std::vector<const char*> environment;
  for (const auto& variable : variables)
    environment.push_back(variable.c_str());
  environment.push_back(nullptr);
  const char* arguments[] = {"run-as-accounts", nullptr};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  pid_t child = -1;
  int error =
      answer[0] < 0 || answer[1] < 0 ? EMFILE : giveDescriptors(&actions, requested, answer[1]);
  if (!error)
    error = ::posix_spawn(&child, runner_.c_str(), &actions, &attributes_,
                          const_cast<char* const*>(arguments),
                          const_cast<char* const*>(environment.data()));
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(requested);
  ::close(answer[1]);
  if (error) {
    ::close(answer[0]);
    return accountChildNotStarted(error);
  }
  return awaitAccountChild(child, answer[0], timeout, leftBehind_);
}

int SpawnedAccountProcess::giveDescriptors(posix_spawn_file_actions_t* actions, int request,
                                           int answer) const {
  const std::pair<int, int> given[] = {{null_, STDIN_FILENO},
                                       {null_, STDOUT_FILENO},
                                       {null_, STDERR_FILENO},
                                       {request, kRunnerRequestDescriptor},
                                       {answer, kRunnerAnswerDescriptor}};
  for (const auto& [from, to] : given) {
    if (const int error = ::posix_spawn_file_actions_adddup2(actions, from, to))
      return error;
  }
  return ::posix_spawn_file_actions_addclosefrom_np(actions, kRunnerFirstOtherDescriptor);
}

}  // namespace glintwave
