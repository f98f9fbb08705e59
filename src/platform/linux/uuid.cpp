/*
 * Makes version 4 identifiers from the kernel's random bytes and writes them as 36 lowercase
 * characters.
 */
#include "platform/uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace glintwave {

Uuid Uuid::random() {
  Uuid uuid;
  std::size_t filled = 0;
  while (filled < uuid.bytes_.size()) {
    // One call may deliver fewer bytes than asked for, so the next one continues behind those
    // already filled.
    const ssize_t got = ::getrandom(uuid.bytes_.data() + filled, uuid.bytes_.size() - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (errno != EINTR) {
      // Without a random source no identity can be promised; this never happens on Linux >= 3.17.
      std::abort();
    }
  }
  // The high half of byte 6 becomes the version, 4: 0xFF turns into 0x4F.
  uuid.bytes_[6] = static_cast<std::uint8_t>((uuid.bytes_[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 become the variant, binary 10: 0xFF turns into 0xBF.
  uuid.bytes_[8] = static_cast<std::uint8_t>((uuid.bytes_[8] & 0x3F) | 0x80);
  return uuid;
}

std::string Uuid::toString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += '-';
    text += kDigits[bytes_[i] >> 4];
    text += kDigits[bytes_[i] & 0x0F];
  }
  return text;
}

}  // namespace glintwave
