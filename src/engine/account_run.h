#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_status.h"
#include "platform/account_database.h"
#include "platform/account_process.h"
#include "platform/file_manager.h"
#include "platform/scripting_bridge.h"

namespace glintwave {

// Which accounts a run is for: every ordinary account and root, or the named ones.
struct AccountChoice {
  enum class Kind { every, named };
  Kind kind = Kind::every;
  std::vector<std::string> names = {};
};

// The accounts a choice gives, and the names it gave that the system does not know.
struct ChosenAccounts {
  std::vector<Account> accounts;
  std::vector<std::string> unknownNames;
};

// What is asked of an account's home components.
enum class AccountWork {
  // Look which are installed, and mark those among the names given as selected; change nothing.
  probe,
  // Remove those among the names given that are installed.
  remove,
};

// One home component of one account, as its own removal left it.
struct [[nodiscard]] ComponentOutcome {
  std::string name;
  bool found = false;
  bool selected = false;
  ItemStatus status = ItemStatus::pending();
  // Its space on disk when probed, and after a removal the space it freed (see
  // RemovalItem::freedBytes); nothing when not measured or not known.
  std::optional<std::uint64_t> size = std::nullopt;
  std::optional<std::uint64_t> freed = std::nullopt;

  bool operator==(const ComponentOutcome&) const = default;
};

// What became of one account.
struct [[nodiscard]] AccountOutcome {
  enum class State {
    // Its components were looked at, and with AccountWork::remove removed; see their statuses.
    examined,
    // Its home folder could not be trusted; nothing of it was touched.
    refused,
    // It is no candidate (no home folder, say); nothing of it was looked at.
    leftOut,
    // The removal as the account ended without a whole report: what became of its components is
    // not known.
    failed,
  };

  // Why an account was not examined, for scripts to decide on; each names its state too.
  enum class Cause {
    none,
    // left out: it has no home folder, or its home folder is the root folder.
    noHome,
    // refused: its home folder, or the way to it, cannot be trusted.
    untrustedHome,
    // failed: the removal as the account did not end within its time and was stopped.
    timedOut,
    // failed: the removal as the account ended without a whole, readable report.
    noAnswer,
  };

  Account account;
  State state = State::examined;
  Cause cause = Cause::none;
  // Why, unless the state is `examined`.
  std::string reason = {};
  // The three home components, in catalog order, when the state is `examined`.
  std::vector<ComponentOutcome> components = {};
};

// The removal of the home components of other accounts than the process's own, for a process that
// runs as root. Root checks only the way to each home folder (through `files`) and the folder's
// own entry; all that lies inside is looked at and removed by a child that has become the account
// and runs the same user-level removal as the window: the account process's handler, which
// answers an account request (see answerAccountRequest). It owns no account and no item; the
// system components are not its business.
class AccountRun {
 public:
  // How long one account's removal may take before it is stopped and the run goes on without it.
  static constexpr std::chrono::seconds kDefaultTimeout{300};

  AccountRun(const AccountDatabase& database, AccountProcess& process, const FileManager& files,
             std::chrono::milliseconds timeout = kDefaultTimeout)
      : database_(database), process_(process), files_(files), timeout_(timeout) {}

  // The accounts `choice` names: for `every`, the ordinary ones and root, in the database's order;
  // for `named`, the named ones in the order given, each once.
  Result<ChosenAccounts> choose(const AccountChoice& choice) const;

  // Does `work` for `account`'s home components among `names` (the others are only probed). The
  // outcome's account has its home folder spelled plainly (see plainHome).
  AccountOutcome perform(const Account& account, const std::vector<std::string>& names,
                         AccountWork work);

 private:
  std::optional<AccountOutcome> refusalOf(const Account& account) const;

  const AccountDatabase& database_;
  AccountProcess& process_;
  const FileManager& files_;
  std::chrono::milliseconds timeout_;
};

// A home folder as the user database may spell it, without its repeated "/", its "." names and a
// final "/": "/home//dave/." is "/home/dave". Nothing for a path with a ".." name, which only the
// file system can resolve, through links the database's word does not vouch for.
std::optional<std::string> plainHome(std::string_view home);

// What the child of an account is asked to do, as the bytes it is sent: `work` on the home
// components of the home folder `home` among `names`.
std::string encodeAccountRequest(const std::string& home, const std::vector<std::string>& names,
                                 AccountWork work);

// The bridge for the child of an account: it runs no privileged batch. The child removes the home
// components as the account, and asks nothing of root's on the account's behalf.
class NoPrivilegedBatch final : public ScriptingBridge {
 public:
  ScriptExecution execute(const std::string&) override { return {}; }
};

// The child's side, run as the account: does what the request asks with the same user-level
// removal as the window and gives the outcomes' bytes; no whole answer (so a failure of the
// account) for a request that is not well formed.
std::string answerAccountRequest(std::string_view request, FileManager& files,
                                 ScriptingBridge& bridge);

// The outcomes as the bytes the child sends back, each failure's reason by its stable name (see
// reasonName), and those bytes read back; nothing when the bytes are not a whole, well-formed
// answer, or name a reason that no reason has.
std::string encodeOutcomes(const std::vector<ComponentOutcome>& outcomes);
[[nodiscard]] std::optional<std::vector<ComponentOutcome>> decodeOutcomes(std::string_view bytes);

}  // namespace glintwave
