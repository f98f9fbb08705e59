#include "platform/package_database.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace glintwave {

namespace {

constexpr const char* kDpkgQuery = "/usr/bin/dpkg-query";

// dpkg-query reads its argument as a shell pattern; each character that a pattern gives a meaning
// to is escaped, so the path stands for itself alone.
std::string literalPattern(const std::string& path) {
  std::string pattern;
  for (const char c : path) {
    if (std::strchr("*?[]\\", c) != nullptr)
      pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Runs dpkg-query with `arguments`, its output thrown away, and gives its exit status; -1 when it
// could not run or did not end normally.
int runDpkgQuery(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("dpkg-query"));
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Nothing of the caller's environment: dpkg would take another database from it.
  char locale[] = "LC_ALL=C";
  char* environment[] = {locale, nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, kDpkgQuery, &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool installedByPackageManager(const std::string& path, const std::string& adminFolder) {
  // dpkg lists absolute paths only, and would read any other argument as a part of one.
  if (path.empty() || path.front() != '/')
    return false;
  std::vector<std::string> arguments;
  if (!adminFolder.empty())
    arguments.push_back("--admindir=" + adminFolder);
  arguments.insert(arguments.end(), {"--search", "--", literalPattern(path)});
  // 0: a package holds the path; 1: none does.
  return runDpkgQuery(std::move(arguments)) == 0;
}

}  // namespace glintwave
