#pragma once

#include "platform/journal.h"

namespace glintwave {

// The system journal through libsystemd's native protocol (sd_journal_sendv) on the journal's
// socket. It holds no state; an entry sent while no journal runs is lost and said to be.
class SystemdJournal final : public Journal {
 public:
  bool send(const std::vector<JournalField>& fields) override;
};

// The process's own invocation: its real and effective users, and the variables of sudo and
// pkexec as its environment holds them.
Invocation invocationOfThisProcess();

}  // namespace glintwave
