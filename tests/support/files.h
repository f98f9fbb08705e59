#pragma once

#include <filesystem>
#include <string>

namespace glintwave::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `relative` inside this folder.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Creates a file holding `content`, with any missing parent folders.
void writeFile(const std::string& path, const std::string& content = "x");
// Creates a folder with any missing parent folders.
void makeDirs(const std::string& path);
// True when an entry, even a dangling link, exists at the path.
bool entryExists(const std::string& path);

}  // namespace glintwave::testing
