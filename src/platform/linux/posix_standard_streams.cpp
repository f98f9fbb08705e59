/*
 * Maps the three standard streams to their descriptors and readies those descriptors for a run.
 * The two static methods change the whole process, so they belong before files are opened or
 * output is written; the C++ streams are built only when asked for.
 */
#include "platform/linux/posix_standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/write_all.h"

namespace glintwave {

namespace {

int descriptorOf(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return STDIN_FILENO;
    case StandardStream::output:
      return STDOUT_FILENO;
    case StandardStream::error:
      break;
  }
  return STDERR_FILENO;
}

void ignoreSignal(int) {}

}  // namespace

void PosixStandardStreams::occupyClosedDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
      continue;
    // open takes the lowest free number, and the loop goes upwards, so with only 1 closed it
    // returns 1 and nothing needs copying.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

void PosixStandardStreams::catchBrokenPipes() {
  // Zeroed flags leave out SA_RESETHAND, so the handler stays in place after the first signal.
  struct sigaction action {};
  action.sa_handler = ignoreSignal;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

bool PosixStandardStreams::isTerminal(StandardStream stream) const {
  return ::isatty(descriptorOf(stream)) == 1;
}

std::optional<std::error_code> PosixStandardStreams::writeAll(StandardStream stream,
                                                              std::string_view text) {
  return glintwave::writeAll(descriptorOf(stream), text);
}

std::istream& PosixStandardStreams::input() {
  if (!input_) {
    // The stream keeps a pointer to its buffer, so the buffer must be made first.
    inputBuffer_.emplace(stdin);
    input_.emplace(&*inputBuffer_);
  }
  return *input_;
}

std::ostream& PosixStandardStreams::messages() {
  if (!messages_) {
    messagesBuffer_.emplace(stderr);
    messages_.emplace(&*messagesBuffer_);
  }
  return *messages_;
}

}  // namespace glintwave
