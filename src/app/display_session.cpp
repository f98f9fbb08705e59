#include "app/display_session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace glintwave {

namespace {

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

// Desktops whose compositor draws no frame around a Wayland window: the program would get Qt's
// own, which knows no fixed size.
constexpr std::array<std::string_view, 2> kDesktopsWithoutServerFrames = {"gnome", "weston"};

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool framesWindows(std::string_view currentDesktop) {
  while (!currentDesktop.empty()) {
    const auto colon = currentDesktop.find(':');
    const std::string_view desktop = currentDesktop.substr(0, colon);
    for (std::string_view frameless : kDesktopsWithoutServerFrames) {
      if (equalIgnoringCase(desktop, frameless))
        return false;
    }
    if (colon == std::string_view::npos)
      break;
    currentDesktop.remove_prefix(colon + 1);
  }
  return true;
}

// The session's own word first; a session that does not give its type as either (one started
// from a console says "tty") is a Wayland one when a compositor's socket is named.
bool isWaylandSession(const DisplaySession::Environment& environment) {
  if (environment.sessionType == "wayland")
    return true;
  if (environment.sessionType == "x11")
    return false;
  return !environment.waylandDisplay.empty();
}

}  // namespace

bool namesToolkitPlatform(std::span<const std::string> arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-platform" || arguments[i] == "--platform")
      return true;
  }
  return false;
}

bool displayAvailable(const std::vector<std::string>& arguments) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", kPlatformVariable}) {
    if (!variable(name).empty())
      return true;
  }
  return namesToolkitPlatform(arguments);
}

DisplaySession::Environment DisplaySession::Environment::ofThisProcess() {
  return {variable(kPlatformVariable), variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"),
          variable("DISPLAY"), variable("XDG_CURRENT_DESKTOP")};
}

std::optional<std::string> DisplaySession::platformFor(const Environment& environment,
                                                       std::span<char* const> arguments) {
  std::vector<std::string> afterName;
  for (std::size_t i = 1; i < arguments.size(); ++i)
    afterName.emplace_back(arguments[i] ? arguments[i] : "");
  if (!environment.qtPlatform.empty() || namesToolkitPlatform(afterName))
    return std::nullopt;
  if (!isWaylandSession(environment))
    return std::nullopt;
  const bool hasXWayland = !environment.x11Display.empty();
  if (!framesWindows(environment.currentDesktop) && hasXWayland)
    return "xcb";
  // Natively, and through XWayland should Qt's Wayland platform be missing.
  return hasXWayland ? "wayland;xcb" : "wayland";
}

DisplaySession::DisplaySession(int argc, char** argv) {
  const auto platform =
      platformFor(Environment::ofThisProcess(), {argv, static_cast<std::size_t>(argc)});
  if (!platform)
    return;
  ::setenv(kPlatformVariable, platform->c_str(), 1);
  chosen_ = true;
}

void DisplaySession::restoreEnvironment() {
  if (chosen_)
    ::unsetenv(kPlatformVariable);
  chosen_ = false;
}

}  // namespace glintwave
