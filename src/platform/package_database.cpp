#include "platform/package_database.h"

#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "platform/child_process.h"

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

// Runs dpkg-query with `arguments` and gives its exit status; -1 when it could not run or did not
// end normally.
int runDpkgQuery(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kDpkgQuery);
  // Nothing of the caller's environment: dpkg would take another database from it.
  const char* const environment[] = {"LC_ALL=C", nullptr};
  const ChildProcessResult result = runChildProcess(std::move(arguments), environment);
  if (result.spawnError != 0 || !WIFEXITED(result.status))
    return -1;
  return WEXITSTATUS(result.status);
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
