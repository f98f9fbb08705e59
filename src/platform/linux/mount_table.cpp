/*
 * Turns the kernel's mountinfo text into entries and finds which of them holds a given path.
 * readMountTable gathers the whole text before parseMountInfo cuts it into lines, so an entry is
 * never built from half a line; parseLine then accepts or drops each line by itself. mountHolding
 * works on the finished list and relies on its order, since a later entry covers an earlier one at
 * the same point.
 */
#include "platform/linux/mount_table.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <system_error>

namespace glintwave {

namespace {

constexpr const char* kMountInfo = "/proc/self/mountinfo";

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // On the last part end is npos, and substr cuts the oversized length down to what is left.
    // Empty parts are kept, so "a,,b" gives three and an empty text gives one.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos)
      return parts;
    start = end + 1;
  }
}

bool isOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// The kernel writes a space, tab, line feed and backslash of a path as \040, \011, \012 and \134;
// every other byte stands for itself.
std::string unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
        isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
      // Three octal digits make one byte: \040 is 4 << 3 = 32, a space, and \134 is 64 + 24 + 4 =
      // 92, a backslash.
      text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                (field[i + 3] - '0'));
      // Together with the loop's own step this passes all four characters, so a decoded backslash
      // is not read again as the start of another escape.
      i += 3;
      continue;
    }
    text += field[i];
  }
  return text;
}

std::optional<unsigned long> number(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

std::optional<unsigned long> userIdOption(std::string_view options) {
  for (const auto option : splitOn(options, ',')) {
    // An id that cannot be read becomes ULONG_MAX rather than nothing: the mount then still counts
    // as an ordinary user's, not as root's.
    if (option.starts_with("user_id="))
      return number(option.substr(8)).value_or(ULONG_MAX);
  }
  return std::nullopt;
}

// ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
std::optional<MountEntry> parseLine(std::string_view line) {
  const auto fields = splitOn(line, ' ');
  // The optional fields start at index 6 and vary in number, so the lone "-" has to be searched
  // for. With none of them it is field 6, the type is field 7 and the super options are field 9.
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-")
    ++separator;
  if (fields.size() < 6 || separator + 3 >= fields.size() || !fields[4].starts_with('/'))
    return std::nullopt;
  const auto device = splitOn(fields[2], ':');
  const auto major = device.size() == 2 ? number(device[0]) : std::nullopt;
  const auto minor = device.size() == 2 ? number(device[1]) : std::nullopt;
  if (!major || !minor)
    return std::nullopt;
  auto userId = userIdOption(fields[5]);
  if (!userId)
    userId = userIdOption(fields[separator + 3]);
  return MountEntry{.mountPoint = unescaped(fields[4]),
                    .device = ::makedev(*major, *minor),
                    .fileSystemType = unescaped(fields[separator + 1]),
                    .userId = userId};
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  for (const auto line : splitOn(text, '\n')) {
    // The empty part after the final line feed fails parseLine as well and adds nothing.
    if (auto mount = parseLine(line))
      mounts.push_back(std::move(*mount));
  }
  return mounts;
}

const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, std::string_view path) {
  const auto holds = [path](std::string_view point) {
    // The byte after the mount point must be a slash, so "/home" holds "/home/anna" but not
    // "/homes". "/" is tested apart because it already ends in that slash.
    return point == "/" || path == point ||
           (path.starts_with(point) && path.size() > point.size() && path[point.size()] == '/');
  };
  const MountEntry* holding = nullptr;
  for (const auto& mount : mounts) {
    // With >= the later of two equally long mount points wins. The result points into the caller's
    // vector and lasts only as long as that stays unchanged.
    if (holds(mount.mountPoint) &&
        (!holding || mount.mountPoint.size() >= holding->mountPoint.size()))
      holding = &mount;
  }
  return holding;
}

Result<std::vector<MountEntry>> readMountTable() {
  const auto failure = [](int number) -> Failure {
    const std::error_code code(number, std::generic_category());
    return {
        "\u201C" + std::string(kMountInfo) + "\u201D could not be read: " + code.message() + ".",
        code};
  };
  const int descriptor = ::open(kMountInfo, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return failure(errno);
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      // close may overwrite errno, so the read's error is kept first.
      const int number = errno;
      ::close(descriptor);
      return failure(number);
    }
    if (count == 0)
      break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return parseMountInfo(text);
}

}  // namespace glintwave
