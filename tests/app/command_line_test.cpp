// How the arguments choose between the window and the command line, and what each combination of
// the program's own options asks for.

#include "cli/command_line.h"

#include "app/display_session.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

namespace glintwave {
namespace {

// One list of arguments with the outcome expected of it. The last two fields default to no error
// and an empty argument, so a row that leaves them out still asserts that parsing reports neither.
struct ParseCase {
  // Also the suffix of the generated test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  CommandLineAction action;
  UsageError::Kind error = UsageError::Kind::none;
  // The word at fault, spelled as it was given, dashes included. It stays empty when the fault is
  // a combination or an omission, as for listAndRemove, allAndNames and noSelection.
  std::string errorArgument = {};
};

class CommandLineParseTest : public ::testing::TestWithParam<ParseCase> {};

// The three values are checked for every row, so a row that expects an ordinary action also fails
// if the parser picks that action but records an error beside it.
TEST_P(CommandLineParseTest, ChoosesTheActionOrSaysWhatIsWrong) {
  const auto line = CommandLine::parse(GetParam().arguments);
  EXPECT_EQ(line.action(), GetParam().action);
  EXPECT_EQ(line.usageError().kind, GetParam().error);
  EXPECT_EQ(line.usageError().argument, GetParam().errorArgument);
}

using enum CommandLineAction;
using Kind = UsageError::Kind;

// The outcome depends on the whole line, not on one word. The pair "-platform offscreen" goes to
// the window on its own, but "-platform" is an unknown option once "--list" stands before it.
// "--help" wins even over the unknown "--bogus" ahead of it. A value may be joined to "-style"
// with an equals sign but not to "-platform". Component names count on either side of "--remove",
// while a bare "vst3" among the toolkit's options selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParseTest,
    ::testing::Values(
        ParseCase{"nothing", {}, window},
        // The toolkit's options, with one or two dashes, and even a component's name, are left
        // to the window.
        ParseCase{
            "toolkit_options", {"-platform", "offscreen", "--style", "Fusion", "vst3"}, window},
        // Every documented option of the toolkit keeps reaching it, a value that looks like an
        // option included.
        ParseCase{"every_toolkit_option",
                  {"-platform",
                   "xcb",
                   "-platformpluginpath",
                   "/p",
                   "-platformtheme",
                   "gtk3",
                   "-plugin",
                   "evdevkeyboard",
                   "-qwindowgeometry",
                   "380x400",
                   "-qwindowicon",
                   "i.png",
                   "-qwindowtitle",
                   "-not-an-option-",
                   "-session",
                   "1a2b",
                   "-display",
                   ":0",
                   "-geometry",
                   "380x400",
                   "-style=Fusion",
                   "-stylesheet",
                   "s.qss",
                   "--stylesheet=s.qss",
                   "-reverse",
                   "-widgetcount",
                   "-nograb",
                   "-dograb",
                   "-qmljsdebugger=port:3768"},
                  window},
        // A typo of ours, or an option nobody documents, is named rather than left to the window.
        ParseCase{"misspelt_option", {"--lsit"}, usageError, Kind::unknownOption, "--lsit"},
        ParseCase{"short_unknown_option", {"-x"}, usageError, Kind::unknownOption, "-x"},
        ParseCase{"unknown_among_the_toolkits",
                  {"-platform", "offscreen", "--reverse", "--yse", "-style", "Fusion"},
                  usageError,
                  Kind::unknownOption,
                  "--yse"},
        ParseCase{"platform_run_into_its_value",
                  {"-platform=wayland"},
                  usageError,
                  Kind::unknownOption,
                  "-platform=wayland"},
        ParseCase{"help_wins", {"--remove", "--bogus", "--help"}, help},
        ParseCase{"version", {"--version"}, version}, ParseCase{"list", {"--list", "--json"}, list},
        ParseCase{"remove_all", {"--remove", "--all", "--yes", "--dry-run", "--json"}, remove},
        ParseCase{"remove_named", {"vst3", "--remove", "au-presets"}, remove},
        ParseCase{"toolkit_option_with_ours",
                  {"--list", "-platform", "offscreen"},
                  usageError,
                  Kind::unknownOption,
                  "-platform"},
        ParseCase{"unknown_name",
                  {"--remove", "vst3", "vst2"},
                  usageError,
                  Kind::unknownComponent,
                  "vst2"},
        ParseCase{
            "list_and_remove", {"--list", "--remove", "--all"}, usageError, Kind::listAndRemove},
        ParseCase{"remove_nothing", {"--remove", "--yes"}, usageError, Kind::noSelection},
        ParseCase{"all_and_names", {"--remove", "--all", "aax"}, usageError, Kind::allAndNames},
        ParseCase{"list_with_yes", {"--list", "--yes"}, usageError, Kind::needsRemove, "--yes"},
        ParseCase{
            "list_with_a_name", {"--list", "aax"}, usageError, Kind::unexpectedArgument, "aax"},
        ParseCase{"dry_run_alone", {"--dry-run"}, usageError, Kind::needsRemove, "--dry-run"},
        ParseCase{"json_alone", {"--json"}, usageError, Kind::needsListOrRemove, "--json"}),
    [](const auto& info) { return std::string(info.param.name); });

// A flag between two names must neither end the list of names nor be taken for one of them.
TEST(CommandLineParse, KeepsTheNamesAndTheFlagsOfARemoval) {
  const auto line = CommandLine::parse({"--remove", "settings", "--dry-run", "vst3"});
  EXPECT_EQ(line.selection(), Selection::named);
  // Vectors compare element by element, so this fixes the order as well as the content: names come
  // back in the order they were typed.
  EXPECT_EQ(line.names(), (std::vector<std::string>{"settings", "vst3"}));
  EXPECT_TRUE(line.dryRun());
  // The flags that were not given are checked too, which catches a parser that sets a neighbouring
  // flag along with "--dry-run".
  EXPECT_FALSE(line.assumeYes());
  EXPECT_FALSE(line.json());
  EXPECT_EQ(CommandLine::parse({"--remove", "--all"}).selection(), Selection::all);
}

// Without a display in the environment, only a platform named as Qt reads one lets the window
// start: "-platform" or "--platform" followed by a name.
TEST(DisplayAvailable, TakesAPlatformArgumentOnlyWithANameAfterIt) {
  // The machine that runs the tests may have a display of its own, which would decide the answer
  // before the arguments are looked at and make the negative cases below fail.
  const testing::ScopedEnvironment noDisplay({{"DISPLAY", std::nullopt},
                                              {"WAYLAND_DISPLAY", std::nullopt},
                                              {"QT_QPA_PLATFORM", std::nullopt}});
  EXPECT_TRUE(displayAvailable({"-platform", "offscreen"}));
  // The pair counts wherever it stands in the list, here after another option and its value.
  EXPECT_TRUE(displayAvailable({"-style", "Fusion", "--platform", "offscreen"}));
  EXPECT_FALSE(displayAvailable({}));
  EXPECT_FALSE(displayAvailable({"-platform"}));
  // A name in front of the option does not serve as its value; with nothing after "--platform", no
  // platform has been chosen.
  EXPECT_FALSE(displayAvailable({"offscreen", "--platform"}));
}

}  // namespace
}  // namespace glintwave
