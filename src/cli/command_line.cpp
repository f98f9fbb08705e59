#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "items/catalog.h"

namespace glintwave {

namespace {

// Which action an option may go with.
enum class Needs { nothing, remove, listOrRemove, accounts };

constexpr std::string_view kAccountTimeout = "--account-timeout";
constexpr int kLongestTimeout = 24 * 60 * 60;

struct OptionRule {
  std::string_view name;
  Needs needs;
};

// The program's own options. Any argument that is none of them and starts with "-" is the
// toolkit's when none of them is given, and a mistake otherwise.
constexpr std::array kOptions = {
    OptionRule{"--help", Needs::nothing},
    OptionRule{"--version", Needs::nothing},
    OptionRule{"--list", Needs::nothing},
    OptionRule{"--remove", Needs::nothing},
    OptionRule{"--all", Needs::remove},
    OptionRule{"--yes", Needs::remove},
    OptionRule{"--dry-run", Needs::remove},
    OptionRule{"--json", Needs::listOrRemove},
    OptionRule{"--all-users", Needs::listOrRemove},
    OptionRule{"--user", Needs::listOrRemove},
    OptionRule{kAccountTimeout, Needs::accounts},
};

// The option an argument gives: "--account-timeout=60" gives --account-timeout, with its value.
std::string_view optionOf(std::string_view argument) {
  if (argument.starts_with(kAccountTimeout) &&
      argument.substr(kAccountTimeout.size()).starts_with('='))
    return kAccountTimeout;
  return argument;
}

// The toolkit's own documented options, which reach the window untouched. Qt reads each with one
// dash or two; those of the first list take the next argument as their value, and the ones that
// end in "=" take it joined.
constexpr std::array<std::string_view, 12> kToolkitOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::array<std::string_view, 4> kToolkitFlags = {"reverse", "widgetcount", "nograb",
                                                           "dograb"};
constexpr std::array<std::string_view, 3> kToolkitOptionsWithJoinedValue = {
    "style=", "stylesheet=", "qmljsdebugger="};

std::string_view withoutDashes(std::string_view argument) {
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  return argument;
}

bool isToolkitOptionWithValue(std::string_view argument) {
  return std::ranges::find(kToolkitOptionsWithValue, withoutDashes(argument)) !=
         kToolkitOptionsWithValue.end();
}

bool isToolkitOption(std::string_view argument) {
  const std::string_view name = withoutDashes(argument);
  return isToolkitOptionWithValue(argument) ||
         std::ranges::find(kToolkitFlags, name) != kToolkitFlags.end() ||
         std::ranges::any_of(kToolkitOptionsWithJoinedValue,
                             [name](std::string_view prefix) { return name.starts_with(prefix); });
}

// The first argument that looks like an option and is the toolkit's no more than ours, when the
// window would start: a typo that would otherwise open the window, or say only that there is no
// display, without naming it. A toolkit option's value is passed over, whatever it looks like.
std::optional<std::string> firstForeignOption(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with('-') || argument == "-" || argument == "--")
      continue;
    if (!isToolkitOption(argument))
      return argument;
    if (isToolkitOptionWithValue(argument))
      ++i;
  }
  return std::nullopt;
}

const OptionRule* ruleFor(std::string_view argument) {
  const auto rule = std::ranges::find(kOptions, optionOf(argument), &OptionRule::name);
  return rule == kOptions.end() ? nullptr : &*rule;
}

// Whole seconds from 1 to a day, written in digits alone.
std::optional<std::chrono::seconds> timeoutFrom(std::string_view text) {
  int seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size() || seconds < 1 || seconds > kLongestTimeout)
    return std::nullopt;
  return std::chrono::seconds(seconds);
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

}  // namespace

CommandLine& CommandLine::fail(UsageError::Kind kind, std::string argument) {
  action_ = CommandLineAction::usageError;
  usageError_ = {kind, std::move(argument)};
  return *this;
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (std::ranges::none_of(arguments, ruleFor)) {
    if (const auto foreign = firstForeignOption(arguments))
      return line.fail(UsageError::Kind::unknownOption, *foreign);
    return line;
  }

  // Help and version answer whatever else was typed, as most programs do.
  if (contains(arguments, "--help")) {
    line.action_ = CommandLineAction::help;
    return line;
  }
  if (contains(arguments, "--version")) {
    line.action_ = CommandLineAction::version;
    return line;
  }

  // The words after --user, up to the next option, name accounts; the word after
  // --account-timeout is its value; every other word names a component.
  std::vector<std::string> options;
  std::vector<std::string> positional;
  bool accountNames = false;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (!argument->starts_with('-')) {
      (accountNames ? line.accountNames_ : positional).push_back(*argument);
      continue;
    }
    if (!ruleFor(*argument))
      return line.fail(UsageError::Kind::unknownOption, *argument);
    options.emplace_back(optionOf(*argument));
    accountNames = *argument == "--user";
    if (options.back() != kAccountTimeout)
      continue;
    std::string value;
    if (*argument != kAccountTimeout)
      value = argument->substr(kAccountTimeout.size() + 1);
    else if (std::next(argument) != arguments.end())
      value = *++argument;
    line.accountTimeout_ = timeoutFrom(value);
    if (!line.accountTimeout_)
      return line.fail(UsageError::Kind::badTimeout, value);
  }
  return line.chooseAction(options, std::move(positional));
}

CommandLine& CommandLine::chooseAction(const std::vector<std::string>& options,
                                       std::vector<std::string> positional) {
  const auto given = [&options](std::string_view option) { return contains(options, option); };
  assumeYes_ = given("--yes");
  dryRun_ = given("--dry-run");
  json_ = given("--json");

  const bool list = given("--list");
  const bool remove = given("--remove");
  if (list && remove)
    return fail(UsageError::Kind::listAndRemove);
  // The narrower need is named first: "--dry-run" alone needs --remove, not --list.
  const auto firstNeeding = [&options](Needs needs) {
    return std::ranges::find(options, needs, [](const auto& o) { return ruleFor(o)->needs; });
  };
  if (const auto option = firstNeeding(Needs::remove); option != options.end() && !remove)
    return fail(UsageError::Kind::needsRemove, *option);
  if (const auto option = firstNeeding(Needs::listOrRemove);
      option != options.end() && !list && !remove)
    return fail(UsageError::Kind::needsListOrRemove, *option);

  if (given("--all-users") && given("--user"))
    return fail(UsageError::Kind::allUsersAndUser);
  if (const auto option = firstNeeding(Needs::accounts);
      option != options.end() && !given("--all-users") && !given("--user"))
    return fail(UsageError::Kind::needsAccounts, *option);
  if (given("--user") && accountNames_.empty())
    return fail(UsageError::Kind::noAccountNames);
  accounts_ = given("--all-users") ? Accounts::every
              : given("--user")    ? Accounts::named
                                   : Accounts::own;

  if (list) {
    if (!positional.empty())
      return fail(UsageError::Kind::unexpectedArgument, positional.front());
    action_ = CommandLineAction::list;
    return *this;
  }

  const std::vector<std::string> knownNames = componentNames();
  for (const auto& name : positional) {
    if (!contains(knownNames, name))
      return fail(UsageError::Kind::unknownComponent, name);
  }
  const bool all = given("--all");
  if (all && !positional.empty())
    return fail(UsageError::Kind::allAndNames);
  if (!all && positional.empty())
    return fail(UsageError::Kind::noSelection);
  action_ = CommandLineAction::remove;
  selection_ = all ? Selection::all : Selection::named;
  names_ = std::move(positional);
  return *this;
}

}  // namespace glintwave
