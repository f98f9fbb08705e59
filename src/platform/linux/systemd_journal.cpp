#include "platform/linux/systemd_journal.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>

// The entries name no source file of ours: an auditor filters on the fields the program sets.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace glintwave {

namespace {

// The socket of the journal's native protocol, where libsystemd sends every entry.
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

std::string userName(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  return std::to_string(uid);
}

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

bool SystemdJournal::send(const std::vector<JournalField>& fields) {
  // libsystemd sends nothing and still answers 0 when the socket is missing, so whether a journal
  // runs at all is looked at first.
  struct stat info {};
  if (::stat(kJournalSocket, &info) != 0 || !S_ISSOCK(info.st_mode))
    return false;
  std::vector<std::string> lines;
  lines.reserve(fields.size());
  for (const auto& field : fields)
    lines.push_back(field.name + "=" + field.value);
  std::vector<iovec> vectors;
  vectors.reserve(lines.size());
  for (auto& line : lines)
    vectors.push_back({line.data(), line.size()});
  return ::sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size())) == 0;
}

Invocation invocationOfThisProcess() {
  const uid_t real = ::getuid();
  const uid_t effective = ::geteuid();
  return {.realUid = real,
          .realUser = userName(real),
          .effectiveUid = effective,
          .effectiveUser = userName(effective),
          .sudoUser = variable("SUDO_USER"),
          .sudoUid = variable("SUDO_UID"),
          .pkexecUid = variable("PKEXEC_UID")};
}

}  // namespace glintwave
