/*
 * Joins byte strings into length-prefixed fields and cuts them off the front again, so "a:b"
 * travels as 3:a:b.
 */
#include "platform/length_fields.h"

namespace glintwave {

void appendField(std::string& bytes, std::string_view field) {
  bytes += std::to_string(field.size());
  bytes += ':';
  bytes += field;
}

std::optional<std::string_view> takeField(std::string_view& bytes) {
  const auto colon = bytes.find(':');
  if (colon == std::string_view::npos)
    return std::nullopt;
  std::size_t size = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + colon, size);
  // The colon lies inside the bytes, so the subtraction cannot wrap; a refused field leaves them
  // unconsumed.
  if (error != std::errc() || end != bytes.data() + colon || size > bytes.size() - colon - 1)
    return std::nullopt;
  const std::string_view field = bytes.substr(colon + 1, size);
  bytes.remove_prefix(colon + 1 + size);
  return field;
}

}  // namespace glintwave
