#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace glintwave {

// A 128-bit universally unique identifier. It only identifies; it carries no meaning.
class Uuid {
 public:
  // A fresh random version-4 UUID from the kernel's random source.
  static Uuid random();

  // The canonical lower-case form, 8-4-4-4-12 hexadecimal digits.
  std::string toString() const;

  bool operator==(const Uuid&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace glintwave
