#include "platform/linux/posix_process_launcher.h"

#include <fcntl.h>
#include <poll.h>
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

// Reads both pipes until each is closed, whichever the child writes first, so that a child
// that fills one is never left waiting while the other is read.
void readBoth(int outputEnd, std::string& output, int errorEnd, std::string& errors) {
  pollfd ends[2] = {{outputEnd, POLLIN, 0}, {errorEnd, POLLIN, 0}};
  std::string* texts[2] = {&output, &errors};
  int open = 2;
  while (open > 0) {
    if (::poll(ends, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0)
        continue;
      char buffer[4096];
      const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ends[i].fd = -1;
        --open;
      }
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
  Pipe output;
  for (Pipe* pipe : {&errors, &output}) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
      return cannotStart(errno);
    pipe->read = ends[0];
    pipe->write = ends[1];
  }
  // A caller started with standard input or output closed gets a pipe there; it moves above
  // the three descriptors the child is given, so that setting them up cannot overwrite it.
  for (int* end : {&errors.read, &errors.write, &output.read, &output.write}) {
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
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  // Descriptors the caller's own parent left open without close-on-exec stay behind: a child,
  // and above all a shell with root rights, gets standard input, output and error alone.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t child = -1;
  auto argv = pointersTo(arguments);
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(),
                                    const_cast<char* const*>(environment));
  posix_spawn_file_actions_destroy(&actions);
  for (Pipe* pipe : {&errors, &output}) {
    ::close(pipe->write);
    pipe->write = -1;
  }
  if (spawned != 0)
    return cannotStart(spawned);

  ProcessExit exit;
  readBoth(output.read, exit.output, errors.read, exit.errorOutput);
  while (::waitpid(child, &exit.status, 0) < 0 && errno == EINTR) {
  }
  return exit;
}

}  // namespace glintwave
