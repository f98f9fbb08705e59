/*
 * Gives tests real files and folders and clears them away again. Making folders throws on failure,
 * while removal reports into error codes that are dropped, so one stubborn entry does not fail a
 * test.
 */
#include "support/files.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "support/sandbox.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace glintwave::testing {

bool insideSandbox() {
  const char* flag = std::getenv("GLINTWAVE_SANDBOX");
  // An unset variable is ruled out first, as a string cannot be built from null.
  return flag != nullptr && std::string(flag) == "1";
}

void emptySandbox() {
  if (!insideSandbox())
    return;
  for (const std::string& folder : {std::string("/Library"), sandboxHome()}) {
    std::error_code ignored;
    // Only the entries go, the folder itself stays; one that cannot be opened yields no entries.
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      fs::remove_all(entry.path(), ignored);
    }
  }
}

std::string sandboxHome() {
  return "/home/tester";
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "glintwave-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders a test made unreadable must be opened up again before they can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

void makeDirs(const std::string& path) {
  fs::create_directories(path);
}

bool entryExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow a final link, so a dangling one still counts.
  return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace glintwave::testing
