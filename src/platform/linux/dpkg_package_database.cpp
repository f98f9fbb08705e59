#include "platform/linux/dpkg_package_database.h"

#include <sys/wait.h>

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

}  // namespace

Result<bool> DpkgPackageDatabase::holds(const std::string& path) const {
  // dpkg lists absolute paths only, and would read any other argument as a part of one.
  if (path.empty() || path.front() != '/')
    return Failure{"dpkg knows absolute paths only, not \u201C" + path + "\u201D."};
  std::vector<std::string> arguments{kDpkgQuery};
  if (!adminFolder_.empty())
    arguments.push_back("--admindir=" + adminFolder_);
  arguments.insert(arguments.end(), {"--search", "--", literalPattern(path)});
  // Nothing of the caller's environment: dpkg would take another database from it.
  const char* const environment[] = {"LC_ALL=C", nullptr};
  const auto exit = processes_.run(std::move(arguments), environment);
  if (!exit)
    return exit.failure();
  // 0: a package holds the path; 1: none does; anything else: dpkg could not tell.
  if (WIFEXITED(exit->status) && WEXITSTATUS(exit->status) <= 1)
    return WEXITSTATUS(exit->status) == 0;
  std::string message = "dpkg-query could not tell which package holds \u201C" + path + "\u201D";
  if (!exit->errorOutput.empty())
    message += ": " + exit->errorOutput.substr(0, exit->errorOutput.find('\n'));
  return Failure{message + "."};
}

}  // namespace glintwave
