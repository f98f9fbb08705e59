#pragma once

#include <optional>
#include <streambuf>
#include <string>
#include <system_error>

#include "platform/standard_streams.h"

namespace glintwave {

// The report on its way to standard output: held until a good piece of it has gathered, then
// written, so that a report over many accounts is never held whole; a small report still reaches
// standard output in one write, at the end. Once a write has failed nothing more is written, and
// the end says why.
class ReportOutput final : public std::streambuf {
 public:
  // Writes what it holds whenever it holds at least this many bytes.
  static constexpr std::size_t kPiece = 64 * 1024;

  explicit ReportOutput(StandardStreams& streams) : streams_(streams) {}

  // Writes what is still held; the error of the first write that failed, if one did.
  [[nodiscard]] std::optional<std::error_code> finish();

 protected:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  void writeHeld();

  StandardStreams& streams_;
  std::string held_;
  std::optional<std::error_code> error_;
};

}  // namespace glintwave
