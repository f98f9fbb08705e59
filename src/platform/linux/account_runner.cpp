/*
 * Carries one request across to a process that gives up its own ids, and does the work there.
 * encodeRunnerRequest packs the ids, groups, parent and work into fields, and decodeRunnerRequest
 * takes them out in the same order. answerAsAccount reads everything first, then becomes the
 * account, ties itself to the parent and leaves its working folder, and only then calls the
 * handler; each stage that fails ends it with an exit status.
 */
#include "platform/linux/account_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "platform/length_fields.h"
#include "platform/linux/account_child.h"
#include "platform/linux/write_all.h"

namespace glintwave {

namespace {

struct RunnerRequest {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
  pid_t parent;
  // A view, not a copy: the bytes that were decoded must outlive it, so answerAsAccount holds them
  // until the handler has returned.
  std::string_view request;
};

std::optional<RunnerRequest> decodeRunnerRequest(std::string_view bytes) {
  // Each field is taken only when the one before it was a valid number, so one check of the last
  // covers them all.
  const auto uid = numberFrom<uid_t>(takeField(bytes));
  const auto gid = uid ? numberFrom<gid_t>(takeField(bytes)) : std::nullopt;
  const auto count = gid ? numberFrom<std::size_t>(takeField(bytes)) : std::nullopt;
  // Checked before the loop, so that a wrong count cannot make it collect more groups than Linux
  // lets a process have.
  if (!count || *count > static_cast<std::size_t>(NGROUPS_MAX))
    return std::nullopt;
  std::vector<gid_t> groups;
  for (std::size_t i = 0; i < *count; ++i) {
    const auto group = numberFrom<gid_t>(takeField(bytes));
    if (!group)
      return std::nullopt;
    groups.push_back(*group);
  }
  const auto parent = numberFrom<pid_t>(takeField(bytes));
  const auto request = parent ? takeField(bytes) : std::nullopt;
  // Bytes left over make the request as invalid as missing ones.
  if (!request || !bytes.empty())
    return std::nullopt;
  return RunnerRequest{*uid, *gid, std::move(groups), *parent, *request};
}

bool isOpenAs(int descriptor, mode_t kind) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// All of the request, which SpawnedAccountProcess wrote whole before the runner started.
std::optional<std::string> readRequest() {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(kRunnerRequestDescriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      return std::nullopt;
    if (count == 0)
      return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::string encodeRunnerRequest(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                pid_t parent, std::string_view request) {
  std::string bytes;
  appendField(bytes, std::to_string(uid));
  appendField(bytes, std::to_string(gid));
  // The count goes ahead of the groups so that the decoder knows where they end: groups {1000, 27}
  // become the fields "2", "1000", "27".
  appendField(bytes, std::to_string(groups.size()));
  for (const gid_t group : groups)
    appendField(bytes, std::to_string(group));
  appendField(bytes, std::to_string(parent));
  appendField(bytes, request);
  return bytes;
}

int answerAsAccount(const AccountProcess::Handler& handler) {
  if (!isOpenAs(kRunnerRequestDescriptor, S_IFREG) || !isOpenAs(kRunnerAnswerDescriptor, S_IFIFO))
    return kRunnerStartedByHand;
  const auto bytes = readRequest();
  ::close(kRunnerRequestDescriptor);
  const auto given = bytes ? decodeRunnerRequest(*bytes) : std::nullopt;
  if (!given)
    return account_child_status::requestUnreadable;
  if (!becomeAccount(given->uid, given->gid, given->groups))
    return account_child_status::couldNotBecomeAccount;
  // Must follow the change of ids, because Linux clears a parent-death signal when the effective
  // ids change.
  if (!bindToParent(given->parent))
    return account_child_status::parentGone;
  if (::chdir("/") != 0)
    return account_child_status::couldNotBecomeAccount;
  std::string answer;
  try {
    answer = handler(given->request);
  } catch (...) {
    return account_child_status::workFailed;
  }
  // The result of writeAll tests true when the writing failed.
  return writeAll(kRunnerAnswerDescriptor, answer) ? account_child_status::answerNotWritten : 0;
}

}  // namespace glintwave
