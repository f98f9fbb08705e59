/*
 * Checks the choice of Qt platform in two ways. A table feeds platformFor an environment passed as
 * plain values, so its rows do not depend on the variables of the process. Two further tests go
 * through the real environment: constructing a DisplaySession may set QT_QPA_PLATFORM, and
 * restoreEnvironment puts back what the user had. Those two replace the variables concerned first,
 * so the desktop the tests run on has no say.
 */
#include "app/display_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/scoped_environment.h"

namespace glintwave {
namespace {

using Environment = DisplaySession::Environment;

// One session and the platform expected for it. Rows fill the environment by position: the user's
// platform variable, the session type, the Wayland socket, the X display, then the desktop's name.
// Reordering the fields of Environment would silently change what the rows mean, since they are
// filled with strings throughout.
struct SessionCase {
  const char* name;
  Environment environment;
  std::vector<std::string> arguments;
  // No value means that nothing is to be set, either because the user has already chosen or
  // because Qt's own default should stand. In a list such as "wayland;xcb", Qt tries the entries
  // from left to right.
  std::optional<std::string> platform;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside SessionCase.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const SessionCase& session, std::ostream* out) {
  *out << session.name;
}

// The sessions a desktop user meets, and the ways a user names a platform.
const SessionCase kSessions[] = {
    {"GnomeOnWaylandGoesThroughXWayland", {"", "wayland", "wayland-0", ":0", "GNOME"}, {}, "xcb"},
    {"UbuntusGnomeIsGnome", {"", "wayland", "wayland-0", ":0", "ubuntu:GNOME"}, {}, "xcb"},
    {"GnomeClassicIsGnome", {"", "wayland", "wayland-0", ":0", "GNOME-Classic:GNOME"}, {}, "xcb"},
    {"DesktopNamesIgnoreCase", {"", "wayland", "wayland-0", ":0", "gnome"}, {}, "xcb"},
    {"WestonOnWaylandGoesThroughXWayland", {"", "wayland", "wayland-1", ":1", "weston"}, {}, "xcb"},
    {"GnomeWithoutXWaylandStaysNative", {"", "wayland", "wayland-0", "", "GNOME"}, {}, "wayland"},
    {"PlasmaIsNativeWithXWaylandBehind",
     {"", "wayland", "wayland-0", ":1", "KDE"},
     {},
     "wayland;xcb"},
    {"SwayIsNativeWithXWaylandBehind",
     {"", "wayland", "wayland-1", ":0", "sway"},
     {},
     "wayland;xcb"},
    {"SwayWithoutXWaylandIsNative", {"", "wayland", "wayland-1", "", "sway"}, {}, "wayland"},
    {"ADesktopNamedLikeGnomeIsNotGnome",
     {"", "wayland", "wayland-0", ":0", "GNOMEish"},
     {},
     "wayland;xcb"},
    // Started from a console, where the session says "tty" or nothing: the compositor's socket
    // tells.
    {"ConsoleStartedCompositorIsWayland", {"", "tty", "wayland-1", "", "sway"}, {}, "wayland"},
    {"UntypedSessionWithACompositorIsWayland", {"", "", "wayland-1", "", ""}, {}, "wayland"},
    {"UntypedGnomeSessionGoesThroughXWayland", {"", "", "wayland-0", ":0", "GNOME"}, {}, "xcb"},
    {"X11SessionIsLeftToQt", {"", "x11", "", ":0", "GNOME"}, {}, std::nullopt},
    {"X11SessionNamingACompositorIsLeftToQt",
     {"", "x11", "wayland-0", ":0", "KDE"},
     {},
     std::nullopt},
    {"NoSessionAtAllIsLeftToQt", {"", "", "", "", ""}, {}, std::nullopt},
    {"PlainXServerIsLeftToQt", {"", "", "", ":99", ""}, {}, std::nullopt},
    {"UsersVariableStands", {"wayland", "wayland", "wayland-0", ":0", "GNOME"}, {}, std::nullopt},
    {"UsersVariableStandsOffTheDesktop", {"offscreen", "", "", "", ""}, {}, std::nullopt},
    {"UsersArgumentStands",
     {"", "wayland", "wayland-0", ":0", "GNOME"},
     {"-platform", "wayland"},
     std::nullopt},
    {"UsersDoubleDashArgumentStands",
     {"", "wayland", "wayland-0", ":0", "GNOME"},
     {"--platform", "wayland"},
     std::nullopt},
    {"ArgumentAfterOthersStands",
     {"", "wayland", "wayland-0", "", "sway"},
     {"-style", "fusion", "-platform", "xcb"},
     std::nullopt},
    // Qt reads no platform from a trailing "-platform", nor from a name run into it.
    {"TrailingPlatformWordIsNoChoice",
     {"", "wayland", "wayland-0", ":0", "GNOME"},
     {"-platform"},
     "xcb"},
    {"JoinedPlatformWordIsNoChoice",
     {"", "wayland", "wayland-0", ":0", "GNOME"},
     {"-platform=wayland"},
     "xcb"},
    // A platform's name as the value of another option is no choice either.
    {"PlatformAsAnotherOptionsValueIsNoChoice",
     {"", "wayland", "wayland-0", ":0", "GNOME"},
     {"-name", "wayland"},
     "xcb"},
};

class DisplaySessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(DisplaySessionTest, ChoosesThePlatformForTheSession) {
  const SessionCase& session = GetParam();
  // The program's name comes first, as in a real argument vector. The list is complete before any
  // pointer into it is taken, because growing it afterwards could move the strings and leave those
  // pointers dangling.
  std::vector<std::string> words = {"glintwave-uninstaller"};
  words.insert(words.end(), session.arguments.begin(), session.arguments.end());
  std::vector<char*> arguments;
  for (auto& word : words)
    arguments.push_back(word.data());
  // Ends the array as the system ends argv, but is left out of the count passed below. With a lone
  // "-platform" there are two words, and the null stands at index 2, just past the end.
  arguments.push_back(nullptr);

  EXPECT_EQ(DisplaySession::platformFor(session.environment, {arguments.data(), words.size()}),
            session.platform);
}

// The names in the table become test names, so they are written without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Sessions, DisplaySessionTest, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// The choice reaches the application object through the process's environment, and the programs
// started afterwards see the user's own environment again.
TEST(DisplaySessionEnvironmentTest, SetsThePlatformUntilTheApplicationHasReadIt) {
  // Declared before the DisplaySession so that it is destroyed after it, and the replaced
  // variables stay in place for as long as that object lives.
  testing::ScopedEnvironment session({{"QT_QPA_PLATFORM", std::nullopt},
                                      {"XDG_SESSION_TYPE", "wayland"},
                                      {"WAYLAND_DISPLAY", "wayland-0"},
                                      {"DISPLAY", ":0"},
                                      {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}});
  // An array rather than a pointer to a literal, because argv holds pointers to writable
  // characters.
  char program[] = "glintwave-uninstaller";
  char* arguments[] = {program, nullptr};

  DisplaySession display(1, arguments);
  ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
  // The variable was unset before, so restoring has to remove it; leaving it behind with an empty
  // value would fail the check below.
  display.restoreEnvironment();
  EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
}

// Covers the opposite starting point: the user has named a platform, on a desktop where the choice
// would otherwise be "xcb". Restoring must not remove a variable that was there from the start.
TEST(DisplaySessionEnvironmentTest, LeavesTheUsersPlatformAlone) {
  testing::ScopedEnvironment session({{"QT_QPA_PLATFORM", "wayland"},
                                      {"XDG_SESSION_TYPE", "wayland"},
                                      {"WAYLAND_DISPLAY", "wayland-0"},
                                      {"DISPLAY", ":0"},
                                      {"XDG_CURRENT_DESKTOP", "GNOME"}});
  char program[] = "glintwave-uninstaller";
  char* arguments[] = {program, nullptr};

  DisplaySession display(1, arguments);
  display.restoreEnvironment();
  // Stops the test here if the variable is gone, so that a removed variable is told apart from a
  // changed one.
  ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "wayland");
}

}  // namespace
}  // namespace glintwave
