/*
 * Turns a privileged source back into a shell script, runs it in a child process and translates
 * the way it ended into a ScriptExecution. The source is parsed before anything starts, and the
 * effective user then decides between a direct shell and pkexec. The child's error output comes
 * back through a pipe, which is read to its end before the exit status is collected, and becomes
 * the message of a failure.
 */
#include "platform/shell_script_bridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace glintwave {

namespace {

constexpr std::string_view kPrefix = "do shell script \"";
constexpr std::string_view kSuffix = "\" with administrator privileges";

constexpr const char* kShell = "/bin/sh";
constexpr const char* kPkexec = "/usr/bin/pkexec";
// pkexec's exit status when the user dismissed the authorisation dialog.
constexpr int kPkexecDismissed = 126;
constexpr int kCannotStart = 127;

std::string trimmed(std::string text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  while (!text.empty() && isSpace(text.back()))
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && isSpace(text[start]))
    ++start;
  return text.substr(start);
}

// Output of nothing but white space counts as no message, so a report never carries a blank one.
std::optional<std::string> messageOrNothing(std::string text) {
  text = trimmed(std::move(text));
  if (text.empty())
    return std::nullopt;
  return text;
}

// The script's environment: the caller's locale, and a fixed search path so that the tools the
// script calls by name are the system's own.
std::vector<std::string> scriptEnvironment() {
  std::vector<std::string> variables = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    // The `=` demands the whole name, so LANGUAGE=de does not match `LANG=`; `LC_` has none and
    // takes every locale category.
    if (variable.starts_with("LANG=") || variable.starts_with("LC_") ||
        variable.starts_with("DISPLAY=") || variable.starts_with("XAUTHORITY=") ||
        variable.starts_with("DBUS_SESSION_BUS_ADDRESS=") ||
        variable.starts_with("XDG_RUNTIME_DIR=")) {
      variables.emplace_back(variable);
    }
  }
  return variables;
}

// The pointers lead into `strings`, which must stay alive and unchanged until the spawn has used
// them; the closing null ends the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Owns both ends, so every early return closes them; -1 marks an end that is not open.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0)
      ::close(read);
    if (write >= 0)
      ::close(write);
  }
};

}  // namespace

std::optional<std::string> parsePrivilegedSource(std::string_view source) {
  // The length is checked first because the prefix ends and the suffix begins with a quote: a
  // source in which one quote served as both would pass the other two tests and make the
  // subtraction below wrap around.
  if (source.size() < kPrefix.size() + kSuffix.size() || !source.starts_with(kPrefix) ||
      !source.ends_with(kSuffix)) {
    return std::nullopt;
  }
  const std::string_view literal =
      source.substr(kPrefix.size(), source.size() - kPrefix.size() - kSuffix.size());
  std::string script;
  script.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    // A bare quote would end the literal early, so the source is not of the one accepted form.
    if (c == '"')
      return std::nullopt;
    if (c != '\\') {
      script += c;
      continue;
    }
    if (i + 1 == literal.size())
      return std::nullopt;
    // Takes the character after the backslash and steps past it, so `\\"` is an escaped backslash
    // followed by a bare quote, and is refused.
    const char escaped = literal[++i];
    if (escaped != '\\' && escaped != '"')
      return std::nullopt;
    script += escaped;
  }
  return script;
}

ScriptExecution ShellScriptBridge::execute(const std::string& source) {
  auto script = parsePrivilegedSource(source);
  if (!script)
    return {.compiled = false, .error = std::nullopt};

  // Also needed after the run, since 126 means a dismissed dialog only when pkexec was in between.
  const bool elevated = ::geteuid() == 0;
  std::vector<std::string> arguments = {kShell, "-c", std::move(*script)};
  if (!elevated)
    arguments.insert(arguments.begin(), kPkexec);
  std::vector<std::string> environment = scriptEnvironment();

  Pipe errors;
  int ends[2];
  // Close-on-exec keeps the pipe's own descriptors out of the started program; the copy that dup2
  // makes as its standard error stays open.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return {.compiled = true, .error = ScriptErrorReport{kCannotStart, std::strerror(errno)}};
  }
  errors.read = ends[0];
  errors.write = ends[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);

  pid_t child = -1;
  auto argv = pointersTo(arguments);
  auto envp = pointersTo(environment);
  const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors.write);
  // The parent's write end has to be closed before reading, or the read loop would never see the
  // end of the pipe. The -1 keeps the destructor from closing the same number again.
  errors.write = -1;
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) {
    return {.compiled = true,
            .error = ScriptErrorReport{kCannotStart, std::string("Could not start ") + argv[0] +
                                                         ": " + std::strerror(spawned)}};
  }

  std::string errorOutput;
  char buffer[4096];
  // Reading comes before waiting: a child that filled the pipe would block in its write and never
  // exit. A read error other than an interruption ends the loop with what has arrived so far.
  for (;;) {
    const ssize_t got = ::read(errors.read, buffer, sizeof buffer);
    if (got > 0) {
      errorOutput.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }

  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    if (code == 0)
      return {.compiled = true, .error = std::nullopt};
    if (!elevated && code == kPkexecDismissed) {
      return {.compiled = true, .error = ScriptErrorReport{kUserCancelledErrorNumber, {}}};
    }
    return {.compiled = true, .error = ScriptErrorReport{code, messageOrNothing(errorOutput)}};
  }
  // Killed by a signal: the script did not finish, which is never a success.
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // Follows the shell's convention for signals: SIGKILL, 9, is reported as 137.
  return {.compiled = true,
          .error = ScriptErrorReport{128 + signal, messageOrNothing(std::move(errorOutput))}};
}

namespace {

// Stateless, so one instance serves every caller for the life of the process.
ShellScriptBridge sharedBridge;

}  // namespace

ScriptingBridge& defaultScriptingBridge() {
  return sharedBridge;
}

}  // namespace glintwave
