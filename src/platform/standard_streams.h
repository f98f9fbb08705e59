#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>
#include <system_error>

namespace glintwave {

// One of the process's three standard streams.
enum class StandardStream { input, output, error };

// The process's standard streams as a program with a report to deliver sees them: whether one is
// a terminal, a write of a whole text that says whether all of it arrived, and the input and the
// error stream as C++ streams, for questions and their answers and for messages. It does not own
// the streams: they are the process's.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Whether `stream` is connected to a terminal, where a person could answer a question.
  virtual bool isTerminal(StandardStream stream) const = 0;

  // Writes all of `text` to `stream`, however many writes it takes; the error of the write that
  // failed, if one did (a closed stream, a full disk, a reader that went away).
  virtual std::optional<std::error_code> writeAll(StandardStream stream, std::string_view text) = 0;

  // The standard input, to read answers from, and the standard error, for messages, which reach
  // it as they are written.
  virtual std::istream& input() = 0;
  virtual std::ostream& messages() = 0;
};

}  // namespace glintwave
