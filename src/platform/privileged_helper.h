#pragma once

#include <string_view>

namespace glintwave {

// What the program and its privileged helper agree on: where the helper is installed and the
// environment that every privileged shell gets; how it ends is in privileged_exit_status.h.

// The environment of every privileged shell, and nothing of the caller's: a fixed search path, so
// that the tools the script calls by name are the system's own, and the C locale, so that ls and
// grep treat file names as plain bytes whatever their encoding.
inline constexpr const char* kPrivilegedShellEnvironment[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                                              "LC_ALL=C", nullptr};

// The helper's place relative to the folder that holds the program's executable, as
// `cmake --install` and the Debian package lay them out (bin/ and libexec/ below one prefix).
inline constexpr std::string_view kHelperFromProgramFolder =
    "../libexec/glintwave-uninstaller/remove-system-components";

// The installed policy whose action names the helper. polkitd reads actions from this folder
// only, so a copy installed below another prefix has no action of its own.
inline constexpr std::string_view kHelperPolicyPath =
    "/usr/share/polkit-1/actions/com.korvaneulmstead.GlintwaveUninstaller.policy";

// The annotation of the policy's action that names the program pkexec may run under it.
inline constexpr std::string_view kExecPathAnnotation =
    "<annotate key=\"org.freedesktop.policykit.exec.path\">";

}  // namespace glintwave
