/*
 * Gathers the report's bytes in one string and hands them on in pieces, remembering the first
 * error until finish() returns it.
 */
#include "cli/report_output.h"

namespace glintwave {

std::optional<std::error_code> ReportOutput::finish() {
  writeHeld();
  return error_;
}

ReportOutput::int_type ReportOutput::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  const char byte = traits_type::to_char_type(character);
  xsputn(&byte, 1);
  return character;
}

std::streamsize ReportOutput::xsputn(const char* text, std::streamsize count) {
  if (!error_)
    held_.append(text, static_cast<std::size_t>(count));
  if (held_.size() >= kPiece)
    writeHeld();
  // Claims all bytes even after an error, so the stream stays good and the run goes on to its end.
  return count;
}

void ReportOutput::writeHeld() {
  if (!error_ && !held_.empty())
    error_ = streams_.writeAll(StandardStream::output, held_);
  held_.clear();
}

}  // namespace glintwave
