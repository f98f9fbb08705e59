#include "platform/linux/account_process_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/length_fields.h"
#include "platform/linux/descriptor_wait.h"
#include "platform/linux/forked_account_process.h"
#include "platform/linux/trusted_path.h"

namespace glintwave {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kServerSocket = 3;
// The runner, between the server's fork and its exec.
constexpr int kRunnerDescriptor = 4;

// How much longer than the account's own deadline the server process may take to report: it
// kills the account's child at the deadline and gives it a short while to end.
constexpr auto kReportGrace = std::chrono::seconds(5);
// How long the program waits for the server process to end once it is done with it.
constexpr auto kEndGrace = std::chrono::milliseconds(500);

Failure failure(std::string message, int error) {
  return {std::move(message), std::error_code(error, std::generic_category())};
}

Failure lostServer(int error) {
  return failure("The removal as this account lost the process that started it", error);
}

bool sendAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// A frame is its length in eight hex digits and its bytes.
bool sendFrame(int descriptor, std::string_view bytes) {
  char length[9];
  std::snprintf(length, sizeof length, "%08zx", bytes.size());
  return sendAll(descriptor, std::string_view(length, 8)) && sendAll(descriptor, bytes);
}

// Reads exactly `size` bytes; false at the end of the stream, on an error, or once `deadline`
// (when there is one) has passed.
bool receiveAll(int descriptor, std::size_t size, std::string& bytes,
                std::optional<Clock::time_point> deadline) {
  bytes.clear();
  char buffer[65536];
  while (bytes.size() < size) {
    if (awaitReadable(descriptor, deadline) != Readable::yes)
      return false;
    const ssize_t count =
        ::recv(descriptor, buffer, std::min(sizeof buffer, size - bytes.size()), 0);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

std::optional<std::string> receiveFrame(int descriptor,
                                        std::optional<Clock::time_point> deadline = {}) {
  std::string length;
  if (!receiveAll(descriptor, 8, length, deadline))
    return std::nullopt;
  std::size_t size = 0;
  const auto [end, error] = std::from_chars(length.data(), length.data() + 8, size, 16);
  if (error != std::errc() || end != length.data() + 8)
    return std::nullopt;
  std::string bytes;
  if (!receiveAll(descriptor, size, bytes, deadline))
    return std::nullopt;
  return bytes;
}

std::string encodeRequest(const Account& account, std::string_view request,
                          std::chrono::milliseconds timeout) {
  std::string bytes;
  appendField(bytes, account.name);
  appendField(bytes, std::to_string(account.uid));
  appendField(bytes, std::to_string(account.gid));
  appendField(bytes, account.home);
  appendField(bytes, std::to_string(timeout.count()));
  appendField(bytes, request);
  return bytes;
}

std::string encodeReply(const Result<std::string>& answer) {
  std::string bytes;
  if (answer) {
    appendField(bytes, "answer");
    appendField(bytes, *answer);
    return bytes;
  }
  appendField(bytes, "failure");
  appendField(bytes, std::to_string(answer.failure().code.value()));
  appendField(bytes, answer.failure().message);
  return bytes;
}

std::optional<Result<std::string>> decodeReply(std::string_view bytes) {
  const auto kind = takeField(bytes);
  if (kind == "answer") {
    const auto answer = takeField(bytes);
    if (!answer || !bytes.empty())
      return std::nullopt;
    return Result<std::string>(std::string(*answer));
  }
  const auto error = kind == "failure" ? numberFrom<int>(takeField(bytes)) : std::nullopt;
  const auto message = error ? takeField(bytes) : std::nullopt;
  if (!message || !bytes.empty())
    return std::nullopt;
  return Result<std::string>(failure(std::string(*message), *error));
}

// Answers one request; false when it is not well formed.
bool answer(ForkedAccountProcess& process, int descriptor, std::string_view bytes) {
  Account account;
  const auto name = takeField(bytes);
  const auto uid = name ? numberFrom<std::uint32_t>(takeField(bytes)) : std::nullopt;
  const auto gid = uid ? numberFrom<std::uint32_t>(takeField(bytes)) : std::nullopt;
  const auto home = gid ? takeField(bytes) : std::nullopt;
  const auto timeout = home ? numberFrom<long long>(takeField(bytes)) : std::nullopt;
  const auto request = timeout ? takeField(bytes) : std::nullopt;
  if (!request || !bytes.empty())
    return false;
  account = {.name = std::string(*name), .uid = *uid, .gid = *gid, .home = std::string(*home)};
  return sendFrame(descriptor, encodeReply(process.runAs(account, *request,
                                                         std::chrono::milliseconds(*timeout))));
}

// Answers requests on the server's socket, one at a time, until the program closes its end.
[[noreturn]] void serve(AccountProcess::Handler handler) {
  ForkedAccountProcess process(std::move(handler));
  while (const auto request = receiveFrame(kServerSocket)) {
    if (!answer(process, kServerSocket, *request))
      ::_exit(1);
  }
  ::_exit(0);
}

// The runner, opened once and checked: a regular file of root's (or of the running user's) that
// nobody else may write, in a folder whose whole way is trusted. Nothing when it is missing or
// cannot be trusted; the descriptor is what is run, so the file cannot be swapped after the look.
int trustedRunner(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos || untrustedPlaceOnTheWayTo(path.substr(0, slash)))
    return -1;
  const int runner = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (runner < 0)
    return -1;
  struct stat info {};
  if (::fstat(runner, &info) != 0 || !S_ISREG(info.st_mode) ||
      (info.st_uid != 0 && info.st_uid != ::geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH))) {
    ::close(runner);
    return -1;
  }
  return runner;
}

// The server process: it dies with the program and holds nothing but its socket and /dev/null.
// It becomes the runner when there is one, with every symbol bound at its start, so that no child
// binds them again; when the runner cannot be started it serves as it is.
[[noreturn]] void runServer(AccountProcess::Handler handler, int socket, int runner, pid_t parent) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
    ::_exit(1);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::dup2(socket, kServerSocket) < 0 ||
      (runner >= 0 && ::dup2(runner, kRunnerDescriptor) < 0))
    ::_exit(1);
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (null != standard && ::dup2(null, standard) < 0)
      ::_exit(1);
  }
  if (::close_range(runner >= 0 ? kRunnerDescriptor + 1 : kServerSocket + 1, ~0U, 0) != 0)
    ::_exit(1);
  if (runner >= 0) {
    ::fcntl(kRunnerDescriptor, F_SETFD, FD_CLOEXEC);
    const char* arguments[] = {"run-as-accounts", nullptr};
    const char* environment[] = {"LD_BIND_NOW=1", nullptr};
    ::syscall(SYS_execveat, kRunnerDescriptor, "", arguments, environment, AT_EMPTY_PATH);
    ::close(kRunnerDescriptor);
  }
  serve(std::move(handler));
}

}  // namespace

bool serveAccountRequests(AccountProcess::Handler handler) {
  int type = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(kServerSocket, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
    return false;
  serve(std::move(handler));
}

AccountProcessServer::AccountProcessServer(Handler handler, std::optional<std::string> runner) {
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    return;
  const int runnerDescriptor = runner ? trustedRunner(*runner) : -1;
  const pid_t parent = ::getpid();
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(sockets[0]);
    runServer(std::move(handler), sockets[1], runnerDescriptor, parent);
  }
  if (runnerDescriptor >= 0)
    ::close(runnerDescriptor);
  ::close(sockets[1]);
  if (server < 0) {
    ::close(sockets[0]);
    return;
  }
  server_ = server;
  socket_ = sockets[0];
}

AccountProcessServer::~AccountProcessServer() {
  end();
}

void AccountProcessServer::end() {
  if (server_ < 0)
    return;
  // A server that has read the end of its requests ends at once; one that does not is killed.
  ::close(socket_);
  socket_ = -1;
  const auto deadline = Clock::now() + kEndGrace;
  int status = 0;
  while (::waitpid(server_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(server_, SIGKILL);
      ::waitpid(server_, &status, 0);
      break;
    }
    ::poll(nullptr, 0, 2);
  }
  server_ = -1;
}

Result<std::string> AccountProcessServer::runAs(const Account& account, std::string_view request,
                                                std::chrono::milliseconds timeout) {
  if (server_ < 0)
    return failure("Could not start the removal as this account", ECHILD);
  if (!sendFrame(socket_, encodeRequest(account, request, timeout))) {
    end();
    return lostServer(EPIPE);
  }
  const auto deadline = Clock::now() + timeout + kReportGrace;
  const auto reply = receiveFrame(socket_, deadline);
  if (!reply) {
    const bool late = Clock::now() >= deadline;
    end();
    return late ? accountRemovalTimedOut(timeout) : lostServer(EPIPE);
  }
  auto answer = decodeReply(*reply);
  if (!answer) {
    end();
    return lostServer(EPROTO);
  }
  return std::move(*answer);
}

}  // namespace glintwave
