#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace glintwave {

// Fields that a process sends another, any byte allowed in each: a field is its length in
// decimal digits, a colon and its bytes.
void appendField(std::string& bytes, std::string_view field);

// The next field of `bytes`, which lose it; nothing when what is left does not start with a whole
// field.
std::optional<std::string_view> takeField(std::string_view& bytes);

// The number a field spells in decimal digits alone; nothing for no field, or any other text.
template <typename Number>
std::optional<Number> numberFrom(std::optional<std::string_view> field) {
  Number number{};
  if (!field || field->empty())
    return std::nullopt;
  const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), number);
  if (error != std::errc() || end != field->data() + field->size())
    return std::nullopt;
  return number;
}

}  // namespace glintwave
