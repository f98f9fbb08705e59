#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/account_database.h"
#include "platform/failure.h"

namespace glintwave {

// What a child that works as another account and its parent share, however the child was started
// (see ForkedAccountProcess and SpawnedAccountProcess): how it becomes the account, and how the
// parent waits for its answer.

// The child's exit statuses when it gives no answer.
namespace account_child_status {
inline constexpr int couldNotBecomeAccount = 70;
inline constexpr int workFailed = 71;
inline constexpr int answerNotWritten = 72;
inline constexpr int parentGone = 73;
// The runner's own: its request was not whole and well formed (a runner of another version, say).
inline constexpr int requestUnreadable = 74;
}  // namespace account_child_status

// Becomes the account for good: its supplementary groups `groups`, its group id and its user id,
// real, effective and saved, checked afterwards, and no way back to root's (unless the account is
// root). False when any step failed; a child that is not exactly the account must not work.
[[nodiscard]] bool becomeAccount(uid_t uid, gid_t gid, const std::vector<gid_t>& groups);

// The child's environment, each entry as NAME=value: the account's own instead of this process's,
// with its home and its name, a fixed search path and the C locale.
std::vector<std::string> accountEnvironment(const Account& account);

// What the child keeps once it is the account: it dies with `parent` (asked for only now, since
// the kernel forgets a death signal asked for before the ids changed, and checked against a parent
// that died before that), and it may be neither traced nor dumped, whatever the machine's
// fs.suid_dumpable says. False when the parent is already gone or a step failed.
[[nodiscard]] bool bindToParent(pid_t parent);

// The parent's side, once the child runs: reads the answer from `answer` (the read end of the
// child's answer pipe, which it closes) until the child closes its end, and reaps the child, all
// within `timeout`. A child still there at the deadline is killed, and added to `leftBehind` when
// it does not end soon after either (a request in flight on a file system that does not answer
// ends only once it answers). The answer, or the Failure that says why there is none.
Result<std::string> awaitAccountChild(pid_t child, int answer, std::chrono::milliseconds timeout,
                                      std::vector<pid_t>& leftBehind);

// Reaps, without waiting, the children left behind that have ended since.
void reapLeftBehind(std::vector<pid_t>& leftBehind);

// The Failure of an account's removal that did not end within `timeout`.
Failure accountRemovalTimedOut(std::chrono::milliseconds timeout);

// The Failure of a child that could not be started.
Failure accountChildNotStarted(int error);

}  // namespace glintwave
