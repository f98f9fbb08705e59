#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glintwave {

// Whether the window has a display to open on: an X or Wayland display in the environment, or a
// platform chosen for the toolkit by its own option or variable.
bool displayAvailable(const std::vector<std::string>& arguments);

// Whether the arguments after the program's name name a platform for the toolkit as Qt reads one:
// "-platform NAME" or "--platform NAME", and only with a name after it.
bool namesToolkitPlatform(std::span<const std::string> arguments);

// Chooses the Qt platform the window is drawn through, before the application object exists, from
// the kind of desktop session the program runs in. On a Wayland session whose compositor leaves
// the window frame to the program (GNOME), Qt's own frame offers a maximise button on a window that
// cannot grow and the compositor lets no program centre its window or keep its alert above it, so
// the program goes through XWayland where the session has it; on a Wayland session without it the
// program asks for the native platform, which Qt would not try first when the session does not say
// its type. A platform the user named (QT_QPA_PLATFORM, or Qt's -platform argument) always stands.
// It does not deal with the window itself: that is the delegate's.
class DisplaySession {
 public:
  // The variables of the process's environment that describe the session; an unset variable reads
  // as empty.
  struct Environment {
    std::string qtPlatform;      // QT_QPA_PLATFORM: the user's own choice
    std::string sessionType;     // XDG_SESSION_TYPE: "wayland", "x11", "tty"…
    std::string waylandDisplay;  // WAYLAND_DISPLAY: the compositor's socket
    std::string x11Display;      // DISPLAY: an X server, XWayland's on a Wayland session
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP: a colon-separated list, as "ubuntu:GNOME"

    static Environment ofThisProcess();
  };

  // The value QT_QPA_PLATFORM takes for the session, or nothing when Qt's own choice stands.
  static std::optional<std::string> platformFor(const Environment& environment,
                                                std::span<char* const> arguments);

  // Sets QT_QPA_PLATFORM for the application object about to be made from these arguments.
  DisplaySession(int argc, char** argv);
  // Puts QT_QPA_PLATFORM back as the user had it, once the application object has read it, so
  // that the programs this one starts see the user's own environment.
  void restoreEnvironment();

 private:
  bool chosen_ = false;
};

}  // namespace glintwave
