#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace glintwave {

// What one start of the program was asked to do.
enum class CommandLineAction { window, help, version, list, remove, usageError };

// Whether --remove takes every component or the ones named.
enum class Selection { named, all };

// Whose home components the command also handles, besides the system components: only the
// running user's (the default), every account's (--all-users), or the named accounts' (--user).
enum class Accounts { own, every, named };

// What is wrong with the arguments, and the argument it is about, when there is one.
struct UsageError {
  enum class Kind {
    none,
    unknownOption,
    unknownComponent,
    listAndRemove,
    noSelection,
    allAndNames,
    needsRemove,
    needsListOrRemove,
    unexpectedArgument,
    allUsersAndUser,
    noAccountNames,
    needsAccounts,
    badTimeout,
  };
  Kind kind = Kind::none;
  std::string argument;
};

// The program's own options, read from its arguments. With none of them among the arguments the
// window starts, and every argument is left to the toolkit as it stands, as long as each that
// looks like an option is one of the toolkit's documented ones (-platform, -style and the like);
// any other is named as unknown. It runs nothing and prints nothing.
class CommandLine {
 public:
  // Reads the arguments after the program's name.
  static CommandLine parse(const std::vector<std::string>& arguments);

  CommandLineAction action() const { return action_; }
  Selection selection() const { return selection_; }
  // The component names given to --remove, as typed, in the order given.
  const std::vector<std::string>& names() const { return names_; }
  Accounts accounts() const { return accounts_; }
  // The account names given to --user, as typed, in the order given.
  const std::vector<std::string>& accountNames() const { return accountNames_; }
  // How long one account's removal may take, as --account-timeout gives it; nothing when it is
  // not given.
  std::optional<std::chrono::seconds> accountTimeout() const { return accountTimeout_; }
  bool assumeYes() const { return assumeYes_; }
  bool dryRun() const { return dryRun_; }
  bool json() const { return json_; }
  // Set for CommandLineAction::usageError only.
  const UsageError& usageError() const { return usageError_; }

 private:
  CommandLine& fail(UsageError::Kind kind, std::string argument = {});
  CommandLine& chooseAction(const std::vector<std::string>& options,
                            std::vector<std::string> positional);

  CommandLineAction action_ = CommandLineAction::window;
  Selection selection_ = Selection::named;
  std::vector<std::string> names_;
  Accounts accounts_ = Accounts::own;
  std::vector<std::string> accountNames_;
  std::optional<std::chrono::seconds> accountTimeout_;
  bool assumeYes_ = false;
  bool dryRun_ = false;
  bool json_ = false;
  UsageError usageError_;
};

}  // namespace glintwave
