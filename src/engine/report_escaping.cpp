/*
 * Turns arbitrary bytes into printable text for a JSON parser or a terminal. Both public functions
 * walk the input front to back, ask one strict UTF-8 decoder what starts at the current offset,
 * and advance by the length it gives. A length of 0 marks an undecodable byte: the caller escapes
 * that byte alone and must step by 1 itself, or its loop would never end.
 */
#include "engine/report_escaping.h"

#include <cstdio>

namespace glintwave {

namespace {

// The length of the valid UTF-8 sequence that starts at `at`, and its code point; a length of 0
// when the byte there starts none (an overlong form, a surrogate, a code point past U+10FFFF, a
// stray continuation byte, or a sequence cut short).
struct Sequence {
  std::size_t length;
  char32_t codePoint;
};

Sequence utf8SequenceAt(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return {1, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  // Leads c0 and c1 could only start overlong forms, and f5 upwards would pass U+10FFFF.
  // `smallest` is the first code point that needs the given length.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, codePoint = lead & 0x1f, smallest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, codePoint = lead & 0x0f, smallest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return {0, 0};
  }
  // Checked before the loop, so that `byte(i)` never reads past the end of the view.
  if (at + length > bytes.size())
    return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80)
      return {0, 0};
    // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
    codePoint = (codePoint << 6) | (byte(i) & 0x3f);
  }
  // The lead alone cannot rule these out: e0 80 af decodes to 0x2f, below 0x800, and ed a0 80 to
  // the surrogate 0xd800.
  if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
    return {0, 0};
  return {length, codePoint};
}

std::string formatted(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool isControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0);
}

}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < bytes.size();) {
    const Sequence sequence = utf8SequenceAt(bytes, at);
    if (sequence.length == 0) {
      // ASCII always decodes, so the byte is at least 0x80 and fills exactly two hex digits.
      quoted += formatted("\\udc%02x", static_cast<unsigned char>(bytes[at]));
      ++at;
      continue;
    }
    switch (sequence.codePoint) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (sequence.codePoint < 0x20)
          quoted += formatted("\\u%04x", static_cast<unsigned>(sequence.codePoint));
        else
          quoted.append(bytes.substr(at, sequence.length));
    }
    at += sequence.length;
  }
  return quoted + "\"";
}

std::string terminalText(std::string_view bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const Sequence sequence = utf8SequenceAt(bytes, at);
    if (sequence.length != 0 && !isControl(sequence.codePoint)) {
      if (sequence.codePoint == '\\')
        text += "\\\\";
      else
        text.append(bytes.substr(at, sequence.length));
      at += sequence.length;
      continue;
    }
    // A C1 control is escaped byte by byte: U+0085, stored as c2 85, becomes \302\205.
    const std::size_t length = sequence.length == 0 ? 1 : sequence.length;
    for (std::size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[at + i]);
      switch (byte) {
        case '\a':
          text += "\\a";
          break;
        case '\b':
          text += "\\b";
          break;
        case '\t':
          text += "\\t";
          break;
        case '\n':
          text += "\\n";
          break;
        case '\v':
          text += "\\v";
          break;
        case '\f':
          text += "\\f";
          break;
        case '\r':
          text += "\\r";
          break;
        default:
          // Always three digits, so a digit that follows stays separate: ESC and "1" give \0331.
          text += formatted("\\%03o", byte);
      }
    }
    at += length;
  }
  return text;
}

}  // namespace glintwave
