#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/item_status.h"
#include "items/removal_item.h"
#include "platform/journal.h"

namespace glintwave {

// Which front end asked for the run.
enum class FrontEnd { window, commandLine, privilegedHelper };

// One component acted on (its removal was attempted), as its entry tells it.
struct ComponentRecord {
  std::string name;
  std::vector<std::string> paths;
  // "system" for a system component; otherwise the account whose home it lies in.
  std::string account;
  std::optional<std::uint32_t> accountUid = std::nullopt;
  ItemStatus status;
  std::optional<std::uint64_t> freedBytes = std::nullopt;
  // Who removed it: root for the system's batch, the account itself for a home component.
  std::string ranAs;
  std::uint32_t ranAsUid = 0;
};

// Puts a removal run on record in the system journal: one entry per component acted on and one
// for the run, under fixed message IDs, with fields an auditor can filter on (component, path,
// account, outcome and code, bytes freed, front end, who asked, as whom it ran), never translated,
// and every string from a user or the disk escaped. It decides nothing about the removal and keeps
// only whether every entry arrived and the counts for the run's entry.
class RemovalJournal {
 public:
  // The message IDs: `journalctl MESSAGE_ID=...` lists every entry of that kind.
  static constexpr std::string_view kComponentMessageId = "15bdb0c783b640db99480e297f0dc887";
  static constexpr std::string_view kRunMessageId = "ca33de738fdb445c94dbb2851e7f134d";

  RemovalJournal(Journal& journal, FrontEnd frontEnd, Invocation invocation);

  // One entry for a component acted on.
  void recordComponent(const ComponentRecord& record);
  // One entry for each of `items` that the run acted on (removed or failed, not skipped), as a
  // component of the system (requiresAdmin) or of `ownAccount`, the process's own user.
  void recordItems(const std::vector<std::shared_ptr<RemovalItem>>& items);
  // The run's entry: how many components were removed and failed, what the whole run freed
  // (nothing when not known), and whether it ended with a failure.
  void recordRun(std::optional<std::uint64_t> freedBytes, bool failed);

  // False once an entry could not be written (no journal running, say).
  bool everyEntryWritten() const { return everyEntryWritten_; }
  // The run's own identifier, in each of its entries (GLINTWAVE_RUN).
  const std::string& runId() const { return runId_; }

 private:
  void send(std::vector<JournalField> fields);
  void appendCommonFields(std::vector<JournalField>& fields) const;

  Journal& journal_;
  FrontEnd frontEnd_;
  Invocation invocation_;
  std::string runId_;
  std::size_t removed_ = 0;
  std::size_t failed_ = 0;
  bool everyEntryWritten_ = true;
};

}  // namespace glintwave
