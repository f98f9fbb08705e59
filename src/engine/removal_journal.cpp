/*
 * Writes a journal entry for each component that was removed or failed, and a closing entry for
 * the run. Finished items are turned into records, each record is counted and described, and the
 * closing entry reports those counts, so it has to come last. Every entry leaves through send,
 * which adds the fields that tell the run and the people behind it and remembers whether a write
 * failed.
 */
#include "engine/removal_journal.h"

#include "engine/report_escaping.h"
#include "platform/uuid.h"

namespace glintwave {

namespace {

// The word appears both in the run's message and in GLINTWAVE_FRONT_END, so changing one also
// changes what a search on that field finds.
std::string_view frontEndName(FrontEnd frontEnd) {
  switch (frontEnd) {
    case FrontEnd::window:
      return "window";
    case FrontEnd::commandLine:
      return "command-line";
    case FrontEnd::privilegedHelper:
      return "privileged-helper";
  }
  return {};
}

// The journal's priorities: notice for what went as asked, warning for a failure.
constexpr std::string_view kNotice = "5";
constexpr std::string_view kWarning = "4";

// Zero and unknown stay apart: 0 gives "0 bytes freed", no value gives "space freed not known".
std::string freedText(const std::optional<std::uint64_t>& bytes) {
  return bytes ? std::to_string(*bytes) + " bytes freed" : std::string("space freed not known");
}

}  // namespace

// The run id is drawn once here and shared by all entries of this object, and the counts are never
// reset, so each run needs an object of its own.
RemovalJournal::RemovalJournal(Journal& journal, FrontEnd frontEnd, Invocation invocation)
    : journal_(journal),
      frontEnd_(frontEnd),
      invocation_(std::move(invocation)),
      runId_(Uuid::random().toString()) {}

void RemovalJournal::appendCommonFields(std::vector<JournalField>& fields) const {
  fields.push_back({"SYSLOG_IDENTIFIER", "glintwave-uninstaller"});
  fields.push_back({"GLINTWAVE_RUN", runId_});
  fields.push_back({"GLINTWAVE_FRONT_END", std::string(frontEndName(frontEnd_))});
  fields.push_back({"GLINTWAVE_REQUESTER", terminalText(invocation_.realUser)});
  fields.push_back({"GLINTWAVE_REQUESTER_UID", std::to_string(invocation_.realUid)});
  // What sudo and pkexec leave in the environment is kept apart, escaped, and marked for what it
  // is worth: anyone may set these variables for a process that does not run as root.
  const bool claimed = invocation_.sudoUser || invocation_.sudoUid || invocation_.pkexecUid;
  // A variable that was not set gets no field at all, rather than an empty one.
  if (invocation_.sudoUser)
    fields.push_back({"GLINTWAVE_SUDO_USER", terminalText(*invocation_.sudoUser)});
  if (invocation_.sudoUid)
    fields.push_back({"GLINTWAVE_SUDO_UID", terminalText(*invocation_.sudoUid)});
  if (invocation_.pkexecUid)
    fields.push_back({"GLINTWAVE_PKEXEC_UID", terminalText(*invocation_.pkexecUid)});
  if (claimed)
    fields.push_back(
        {"GLINTWAVE_INVOKER_CLAIM", invocation_.claimsVouchedFor() ? "vouched" : "unverified"});
  // The requester above is the real user, this is the effective one. For a process started by uid
  // 1000 with root's rights the entry holds 1000 there and 0 here.
  fields.push_back({"GLINTWAVE_PROCESS_USER", terminalText(invocation_.effectiveUser)});
  fields.push_back({"GLINTWAVE_PROCESS_UID", std::to_string(invocation_.effectiveUid)});
}

void RemovalJournal::recordComponent(const ComponentRecord& record) {
  // Whatever is not an error counts as removed and is reported so; callers must therefore pass
  // only finished components, as recordItems does.
  const bool failed = record.status.isError();
  (failed ? failed_ : removed_) += 1;
  const std::string name = terminalText(record.name);
  const std::string account = terminalText(record.account);
  std::vector<JournalField> fields = {
      {"MESSAGE_ID", std::string(kComponentMessageId)},
      {"MESSAGE", "Glintwave component " + name + " (" + account + "): " +
                      (failed ? "failed, " + std::string(reasonCode(record.status.reason()))
                              : std::string("removed")) +
                      ", " + freedText(record.freedBytes)},
      {"PRIORITY", std::string(failed ? kWarning : kNotice)},
      {"GLINTWAVE_COMPONENT", name},
  };
  // The field is repeated, once for each path, which the journal allows; the paths need no
  // separator that way.
  for (const auto& path : record.paths)
    fields.push_back({"GLINTWAVE_PATH", terminalText(path)});
  fields.push_back({"GLINTWAVE_ACCOUNT", account});
  if (record.accountUid)
    fields.push_back({"GLINTWAVE_ACCOUNT_UID", std::to_string(*record.accountUid)});
  fields.push_back({"GLINTWAVE_OUTCOME", failed ? "failed" : "removed"});
  // The reason is read only for a failed status, here and in the message above.
  if (failed) {
    fields.push_back({"GLINTWAVE_CODE", std::string(reasonCode(record.status.reason()))});
    fields.push_back({"GLINTWAVE_REASON", terminalText(record.status.message())});
  }
  if (record.freedBytes)
    fields.push_back({"GLINTWAVE_FREED_BYTES", std::to_string(*record.freedBytes)});
  fields.push_back({"GLINTWAVE_RAN_AS", terminalText(record.ranAs)});
  fields.push_back({"GLINTWAVE_RAN_AS_UID", std::to_string(record.ranAsUid)});
  send(std::move(fields));
}

void RemovalJournal::recordItems(const std::vector<std::shared_ptr<RemovalItem>>& items) {
  for (const auto& item : items) {
    // Pending and skipped items get no entry and enter neither count.
    const auto kind = item->status().kind();
    if (kind != ItemStatus::Kind::removed && kind != ItemStatus::Kind::error)
      continue;
    // A component that needs admin rights is recorded under "system" without an account uid, and
    // as run by root with uid 0, whoever this process runs as. Any other belongs to the effective
    // user and was removed as that user.
    const bool system = item->requiresAdmin();
    recordComponent({.name = item->name(),
                     .paths = item->paths(),
                     .account = system ? std::string("system") : invocation_.effectiveUser,
                     .accountUid = system ? std::nullopt : std::optional(invocation_.effectiveUid),
                     .status = item->status(),
                     .freedBytes = item->freedBytes(),
                     .ranAs = system ? std::string("root") : invocation_.effectiveUser,
                     .ranAsUid = system ? 0 : invocation_.effectiveUid});
  }
}

// The result comes from the caller and not from the counts, so a run can be a failure with 0
// failed components. The counts are those reached at this moment; components recorded later are
// missing from the entry.
void RemovalJournal::recordRun(std::optional<std::uint64_t> freedBytes, bool failed) {
  std::vector<JournalField> fields = {
      {"MESSAGE_ID", std::string(kRunMessageId)},
      {"MESSAGE", "Glintwave removal run from the " + std::string(frontEndName(frontEnd_)) + ": " +
                      std::to_string(removed_) + " removed, " + std::to_string(failed_) +
                      " failed, " + freedText(freedBytes)},
      {"PRIORITY", std::string(failed ? kWarning : kNotice)},
      {"GLINTWAVE_OUTCOME", failed ? "failure" : "success"},
      {"GLINTWAVE_REMOVED", std::to_string(removed_)},
      {"GLINTWAVE_FAILED", std::to_string(failed_)},
  };
  if (freedBytes)
    fields.push_back({"GLINTWAVE_FREED_BYTES", std::to_string(*freedBytes)});
  send(std::move(fields));
}

void RemovalJournal::send(std::vector<JournalField> fields) {
  appendCommonFields(fields);
  // A failed write neither stops the run nor keeps later entries from being tried. The flag is
  // only ever lowered here, so one lost entry marks the whole run.
  if (!journal_.send(fields))
    everyEntryWritten_ = false;
}

}  // namespace glintwave
