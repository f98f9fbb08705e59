#pragma once

#include "platform/account_process.h"

namespace glintwave {

// Runs work as another account in a forked child of this process. Before the work starts, the
// child takes the account's supplementary groups, group id and user id (real, effective and
// saved) and checks that it cannot take root's back; it keeps no descriptor of the parent's
// but standard input, output and error and the pipe its answer travels in. The child runs this
// process's own code without a new program, so it refuses while other threads run. It holds no
// state.
class ForkedAccountProcess final : public AccountProcess {
 public:
  Result<std::string> runAs(const Account& account,
                            const std::function<std::string()>& work) override;
};

}  // namespace glintwave
