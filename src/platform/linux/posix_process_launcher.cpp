#include "platform/linux/posix_process_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace glintwave {

namespace {

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0)
      ::close(read);
    if (write >= 0)
      ::close(write);
  }
};

std::string readAll(int descriptor) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

Result<ProcessExit> PosixProcessLauncher::run(std::vector<std::string> arguments,
                                              const char* const* environment) const {
  const auto cannotStart = [&arguments](int error) {
    return Failure{"Could not start " + arguments.front() + ": " + std::strerror(error),
                   std::error_code(error, std::generic_category())};
  };
  Pipe errors;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return cannotStart(errno);
  errors.read = ends[0];
  errors.write = ends[1];
  // A caller started with standard input or output closed gets the pipe there; it moves above
  // the three descriptors the child is given, so that setting them up cannot overwrite it.
  for (int* end : {&errors.read, &errors.write}) {
    if (*end > STDERR_FILENO)
      continue;
    const int moved = ::fcntl(*end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(*end);
    *end = moved;
    if (moved < 0)
      return cannotStart(errno);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  // Descriptors the caller's own parent left open without close-on-exec stay behind: a child,
  // and above all a shell with root rights, gets standard input, output and error alone.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t child = -1;
  auto argv = pointersTo(arguments);
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(),
                                    const_cast<char* const*>(environment));
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors.write);
  errors.write = -1;
  if (spawned != 0)
    return cannotStart(spawned);

  ProcessExit exit{.status = 0, .errorOutput = readAll(errors.read)};
  while (::waitpid(child, &exit.status, 0) < 0 && errno == EINTR) {
  }
  return exit;
}

}  // namespace glintwave
