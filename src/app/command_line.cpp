/*
 * Turns the typed arguments into one CommandLine: an action with its options and names, or a usage
 * error. The checks run in a fixed order and the first that fails decides the error, so later
 * checks can rely on earlier ones.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "items/catalog.h"

namespace glintwave {

namespace {

constexpr std::array<std::string_view, 8> kOwnOptions = {
    "--help", "--version", "--list", "--remove", "--all", "--yes", "--dry-run", "--json"};

bool isOwnOption(std::string_view argument) {
  // The whole argument must match: --json=1 is not an own option and ends as unknown beside one
  // that is.
  return std::ranges::find(kOwnOptions, argument) != kOwnOptions.end();
}

}  // namespace

CommandLine& CommandLine::fail(UsageError::Kind kind, std::string argument) {
  action_ = CommandLineAction::usageError;
  usageError_ = {kind, std::move(argument)};
  return *this;
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Without a single own option nothing is judged, so toolkit options such as -style pass, and the
  // line is returned as constructed. Beside --list the same -style is an unknown option.
  if (std::ranges::none_of(arguments, isOwnOption))
    return line;

  const auto given = [&arguments](std::string_view option) {
    return std::ranges::find(arguments, option) != arguments.end();
  };
  // Help and version answer whatever else was typed, as most programs do.
  if (given("--help")) {
    line.action_ = CommandLineAction::help;
    return line;
  }
  if (given("--version")) {
    line.action_ = CommandLineAction::version;
    return line;
  }

  std::vector<std::string> positional;
  for (const auto& argument : arguments) {
    if (argument.starts_with('-') && !isOwnOption(argument))
      return line.fail(UsageError::Kind::unknownOption, argument);
    if (!argument.starts_with('-'))
      positional.push_back(argument);
  }
  line.assumeYes_ = given("--yes");
  line.dryRun_ = given("--dry-run");
  line.json_ = given("--json");

  const bool list = given("--list");
  const bool remove = given("--remove");
  if (list && remove)
    return line.fail(UsageError::Kind::listAndRemove);
  if (list) {
    for (std::string_view option : {"--all", "--yes", "--dry-run"}) {
      if (given(option))
        return line.fail(UsageError::Kind::needsRemove, std::string(option));
    }
    if (!positional.empty())
      return line.fail(UsageError::Kind::unexpectedArgument, positional.front());
    line.action_ = CommandLineAction::list;
    return line;
  }
  if (!remove) {
    for (std::string_view option : {"--all", "--yes", "--dry-run"}) {
      if (given(option))
        return line.fail(UsageError::Kind::needsRemove, std::string(option));
    }
    // The other own options have been dealt with above, so --json is the only one that can lead
    // here.
    return line.fail(UsageError::Kind::needsListOrRemove, "--json");
  }

  const std::vector<std::string> knownNames = componentNames();
  // Names are checked before the clash with --all: --remove --all nonsense reports the unknown
  // component, while --all with a known name reports allAndNames.
  for (const auto& name : positional) {
    if (std::ranges::find(knownNames, name) == knownNames.end())
      return line.fail(UsageError::Kind::unknownComponent, name);
  }
  const bool all = given("--all");
  if (all && !positional.empty())
    return line.fail(UsageError::Kind::allAndNames);
  if (!all && positional.empty())
    return line.fail(UsageError::Kind::noSelection);
  line.action_ = CommandLineAction::remove;
  line.selection_ = all ? Selection::all : Selection::named;
  line.names_ = std::move(positional);
  return line;
}

}  // namespace glintwave
