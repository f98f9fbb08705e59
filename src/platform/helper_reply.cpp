/*
 * Turns a HelperReply into lines of text and reads such text back. Both directions share the same
 * words and the same rule for which bytes are escaped, so whatever formatHelperReply writes for
 * absolute paths, parseHelperReply accepts. The reader works on one line at a time and gives up at
 * the first thing it does not recognise, so a caller gets the whole reply or nothing.
 */
#include "platform/helper_reply.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace glintwave {

namespace {

constexpr std::string_view kFirstLine = "glintwave-helper-reply 1";
constexpr std::string_view kLastLine = "end";
constexpr std::string_view kPlaceWord = "place";

constexpr std::array<std::pair<Presence, std::string_view>, 3> kPresenceWords = {{
    {Presence::absent, "absent"},
    {Presence::present, "present"},
    {Presence::unknown, "unknown"},
}};

bool escaped(unsigned char byte) {
  return byte == '%' || byte < 0x20 || byte == 0x7f;
}

std::string escapedPath(std::string_view path) {
  std::string text;
  for (const char c : path) {
    if (!escaped(static_cast<unsigned char>(c))) {
      text += c;
      continue;
    }
    // Room for the percent sign, two digits and the terminating null: a line feed becomes %0A and
    // a percent sign %25.
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
    text += code;
  }
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The path an escaped text stands for; nothing for a text the helper never writes.
std::optional<std::string> unescapedPath(std::string_view text) {
  std::string path;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (escaped(c))
        return std::nullopt;
      path += text[i];
      continue;
    }
    // Both digits must still be inside the text: "/a%2" stops here, since i is 2 and the size is
    // 4.
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = hexDigit(text[i + 1]);
    const int low = hexDigit(text[i + 2]);
    const int byte = high * 16 + low;
    // An escape is accepted only for a byte that had to be escaped, so "%41" for a plain "A" is
    // refused. Each path thus has a single spelling, and two spellings cannot hide a duplicate.
    if (high < 0 || low < 0 || !escaped(static_cast<unsigned char>(byte)))
      return std::nullopt;
    path += static_cast<char>(byte);
    i += 2;
  }
  if (!path.starts_with('/'))
    return std::nullopt;
  return path;
}

}  // namespace

std::string formatHelperReply(const HelperReply& reply) {
  std::string text = std::string(kFirstLine) + '\n';
  if (reply.place)
    text += std::string(kPlaceWord) + ' ' + escapedPath(*reply.place) + '\n';
  for (const auto& [path, presence] : reply.paths) {
    for (const auto& [value, word] : kPresenceWords) {
      if (value == presence)
        text += std::string(word) + ' ' + escapedPath(path) + '\n';
    }
  }
  return text + std::string(kLastLine) + '\n';
}

std::optional<HelperReply> parseHelperReply(std::string_view text) {
  const std::string head = std::string(kFirstLine) + '\n';
  const std::string tail = std::string(kLastLine) + '\n';
  // The size check keeps the subtraction that cuts out the body from wrapping around.
  if (!text.starts_with(head) || !text.ends_with(tail) || text.size() < head.size() + tail.size())
    return std::nullopt;
  std::string_view body = text.substr(head.size(), text.size() - head.size() - tail.size());
  HelperReply reply;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    if (end == std::string_view::npos)
      return std::nullopt;
    const std::string_view line = body.substr(0, end);
    body.remove_prefix(end + 1);
    // Only the first space separates, so "absent /a b" yields the path "/a b".
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
      return std::nullopt;
    const std::string_view word = line.substr(0, space);
    auto path = unescapedPath(line.substr(space + 1));
    if (!path)
      return std::nullopt;
    if (word == kPlaceWord) {
      if (reply.place)
        return std::nullopt;
      reply.place = std::move(*path);
      continue;
    }
    const auto known =
        std::ranges::find(kPresenceWords, word, &std::pair<Presence, std::string_view>::second);
    // The word is checked before the path is moved into the map; emplace then reports a path
    // already there, which refuses the whole reply.
    if (known == kPresenceWords.end() ||
        !reply.paths.emplace(std::move(*path), known->first).second)
      return std::nullopt;
  }
  return reply;
}

}  // namespace glintwave
