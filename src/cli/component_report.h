#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/account_run.h"
#include "model/uninstall_model.h"

namespace glintwave {

// What the command line tells about each of the model's components, in catalog order, and about
// each account's, with the words and codes of each outcome. It reads the model and changes
// nothing; it does not deal with how the report is written: the JSON and the table writers do.
class ComponentReport {
 public:
  // Whether the model has only been probed (each component is "found" or "missing") or has run
  // (each is "removed", "skipped", "failed" or "not-installed"). At either stage a component of
  // the model that could not be examined, and so may or may not be installed, is "unexaminable".
  enum class Stage { probed, finished };

  struct Line {
    std::string name;
    std::string title;
    std::vector<std::string> paths;
    bool system = false;
    bool found = false;
    // False when the probe could not tell whether it is installed; `found` is then false too.
    bool examined = true;
    bool selected = false;
    std::string status;
    // The failure's reason, or why the component could not be examined; nothing unless the
    // status is "failed" or "unexaminable".
    std::optional<std::string> reason;
    // The failure reason's stable code for scripts; nothing unless the status is "failed" or
    // "unexaminable".
    std::optional<std::string> code;
    // Its space on disk in bytes, where it was measured when probed; nothing otherwise.
    std::optional<std::uint64_t> size = std::nullopt;
    // The bytes its removal freed, once finished (0 when nothing of it was removed); nothing in a
    // listing and when not known.
    std::optional<std::uint64_t> freed = std::nullopt;
  };

  // One account's block: who it is, what became of it ("examined", "refused", "left-out" or
  // "failed"), why when it was not examined, and its home components when it was.
  struct AccountBlock {
    Account account;
    AccountOutcome::State state = AccountOutcome::State::examined;
    std::string status;
    std::optional<std::string> reason;
    // The stable code of why it was not examined, for scripts: "no-home", "home-refused",
    // "timed-out" or "no-answer"; nothing when it was examined.
    std::optional<std::string> code;
    std::vector<Line> lines = {};
    // What its components freed together; nothing in a listing, when one of them is not known,
    // or when the account's removal ended without a whole report.
    std::optional<std::uint64_t> freed = std::nullopt;
  };

  // The sizes measured for the model's components, by name; a component without one has none.
  using Sizes = std::map<std::string, std::uint64_t>;

  ComponentReport(const UninstallModel& model, Stage stage, const Sizes& sizes = {});

  // Adds a block per account, in the given order. A report with accounts is of version 2: its
  // components are the model's (the system components), and each account carries its own.
  void addAccounts(const std::vector<AccountOutcome>& outcomes);
  // The block of one account's outcome, at `stage`, as addAccounts adds it.
  static AccountBlock accountBlock(const AccountOutcome& outcome, Stage stage);

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<AccountBlock>& accounts() const { return accounts_; }
  // Every line, the accounts' included, selected for removal.
  std::size_t selectedCount() const;
  // What the whole run freed, the system's components and every account's together; nothing in a
  // listing or when any part of it is not known.
  std::optional<std::uint64_t> freedBytes() const;

  Stage stage() const { return stage_; }
  // Whether accounts were added, even none: the report is then of version 2.
  bool withAccounts() const { return withAccounts_; }

 private:
  Stage stage_;
  std::vector<Line> lines_;
  bool withAccounts_ = false;
  std::vector<AccountBlock> accounts_;
};

// Whether the item may or may not be installed: its probe could not tell, so neither "missing"
// nor "not-installed" would be true.
bool unexaminable(const RemovalItem& item);

}  // namespace glintwave
