#pragma once

#include <ext/stdio_sync_filebuf.h>

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>

#include "platform/standard_streams.h"

namespace glintwave {

// The standard streams as the descriptors 0, 1 and 2 of this process. Besides the service, it
// readies the descriptors for a run that delivers its report there; it owns nothing.
class PosixStandardStreams final : public StandardStreams {
 public:
  // Opens each of the three standard descriptors that the caller left closed on /dev/null for
  // reading: a file the run opens later cannot take its number and receive the report, and a
  // write to it fails (EBADF) as a write to the closed descriptor would.
  static void occupyClosedDescriptors();
  // Has a reader that went away make a write fail with EPIPE rather than end the process unheard.
  // A handler, unlike SIG_IGN, does not reach the programs the run starts: exec resets it.
  static void catchBrokenPipes();

  bool isTerminal(StandardStream stream) const override;
  std::optional<std::error_code> writeAll(StandardStream stream, std::string_view text) override;
  // Made on first use, over C's stdin and stderr, so that a process that never asks for them (the
  // window) does not start the C++ standard streams and their locale.
  std::istream& input() override;
  std::ostream& messages() override;

 private:
  using Buffer = __gnu_cxx::stdio_sync_filebuf<char>;
  std::optional<Buffer> inputBuffer_;
  std::optional<std::istream> input_;
  std::optional<Buffer> messagesBuffer_;
  std::optional<std::ostream> messages_;
};

}  // namespace glintwave
