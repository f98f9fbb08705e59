/*
 * Waits with poll in rounds, working out the time left afresh before each one, so that signals
 * cannot stretch a deadline.
 */
#include "platform/linux/descriptor_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace glintwave {

Readable awaitReadable(int descriptor,
                       std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    const int wait = deadline ? millisecondsUntil(*deadline) : -1;
    if (wait == 0)
      return Readable::timedOut;
    pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
    const int polled = ::poll(&ready, 1, wait);
    // poll also reports a hang-up or an error this way; the caller's read then tells which.
    if (polled > 0)
      return Readable::yes;
    if (polled < 0 && errno != EINTR)
      return Readable::failed;
  }
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The cap of 1 << 30 ms, about 12 days, keeps the value within an int; awaitReadable simply
  // polls again when a longer deadline is still ahead.
  return left.count() > 0 ? static_cast<int>(std::min<long long>(left.count(), 1 << 30)) : 0;
}

}  // namespace glintwave
