#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/account_process.h"

namespace glintwave {

// The runner: the small program that SpawnedAccountProcess starts for each account. What both
// sides agree on, and the runner's own side.

// The runner's descriptors: its request, and the pipe for its answer. Below them, /dev/null as its
// standard input, output and error; it has no other.
inline constexpr int kRunnerRequestDescriptor = 3;
inline constexpr int kRunnerAnswerDescriptor = 4;
inline constexpr int kRunnerFirstOtherDescriptor = 5;

// The runner's exit status when it was not started by SpawnedAccountProcess.
inline constexpr int kRunnerStartedByHand = 2;

// The runner's request as the bytes it reads: the account's ids and supplementary groups, the
// process it must die with, and the work's own request.
std::string encodeRunnerRequest(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                pid_t parent, std::string_view request);

// The runner's side: reads the request on kRunnerRequestDescriptor, becomes the account it names
// for good, answers the work's request with `handler` and writes the answer to
// kRunnerAnswerDescriptor. Gives the runner's exit status: 0 once the whole answer is written,
// kRunnerStartedByHand when its descriptors are not what SpawnedAccountProcess gives (someone
// started the runner by hand), and otherwise one of the statuses of account_child.h: that of a
// forked child that gives no answer, or requestUnreadable.
int answerAsAccount(const AccountProcess::Handler& handler);

}  // namespace glintwave
