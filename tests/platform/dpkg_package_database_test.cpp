#include "platform/linux/dpkg_package_database.h"

#include "platform/linux/posix_process_launcher.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"

namespace glintwave {
namespace {

using testing::makeDirs;
using testing::TempDir;
using testing::writeFile;

std::string installedPackage(const std::string& name) {
  return "Package: " + name +
         "\nStatus: install ok installed\nPriority: optional\nSection: utils\n"
         "Installed-Size: 1\nMaintainer: A <a@b.example>\nArchitecture: amd64\nVersion: 1.0\n"
         "Description: a package\n\n";
}

// A dpkg database as an installed system has it: each installed package with the list of its
// files, folders included, and other files that name paths too.
class PackageDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirs(admin / "updates");
    writeFile(admin / "available", "");
    writeFile(admin / "status",
              installedPackage("glintwave-uninstaller") + installedPackage("odd"));
    writeFile(admin / "info/glintwave-uninstaller.list",
              "/.\n/usr\n/usr/bin\n/usr/bin/glintwave-uninstaller\n");
    writeFile(admin / "info/odd.list", "/.\n/opt\n/opt/odd [1]\n/opt/odd [1]/tool*\n");
    writeFile(admin / "info/glintwave-uninstaller.md5sums",
              "d41d8cd98f00b204e9800998ecf8427e  home/u/Downloads/glintwave-uninstaller\n");
  }

  // Whether the database in `adminFolder` is known to hold `path`.
  static bool held(const std::string& path, const std::string& adminFolder) {
    const PosixProcessLauncher processes;
    const auto holds = DpkgPackageDatabase(processes, adminFolder).holds(path);
    return holds && *holds;
  }

  TempDir admin;
};

TEST_F(PackageDatabaseTest, OnlyAPathThatAnInstalledPackageHoldsExactlyIsInstalled) {
  struct Case {
    const char* path;
    bool installed;
  };
  const Case cases[] = {
      {"/usr/bin/glintwave-uninstaller", true},
      {"/opt/odd [1]/tool*", true},
      // Near misses: a prefix, a longer name, another folder, a relative spelling.
      {"/usr/bin/glintwave", false},
      {"/usr/bin/glintwave-uninstaller.old", false},
      {"/usr/local/bin/glintwave-uninstaller", false},
      {"usr/bin/glintwave-uninstaller", false},
      // Paths that match listed ones only when read as patterns.
      {"/usr/bin/glintwave-uninstalle?", false},
      {"/usr/bin/*", false},
      {"/opt/odd [1]/tool[*]", false},
      {"/opt/odd [1]/tool\\*", false},
      // Named only by a file that is not a list of installed files.
      {"/home/u/Downloads/glintwave-uninstaller", false},
      // The running program's path could not be told.
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(held(c.path, admin.path()), c.installed);
  }
}

TEST_F(PackageDatabaseTest, WithoutADatabaseNothingIsInstalled) {
  EXPECT_FALSE(held("/usr/bin/glintwave-uninstaller", admin / "missing"));
}

TEST_F(PackageDatabaseTest, APathThatIsNotAbsoluteHasNoAnswer) {
  const PosixProcessLauncher processes;
  for (const std::string path : {"", "usr/bin/glintwave-uninstaller"}) {
    const auto holds = DpkgPackageDatabase(processes, admin.path()).holds(path);
    ASSERT_FALSE(holds) << path;
    EXPECT_NE(holds.failure().message.find("absolute paths only"), std::string::npos);
  }
}

}  // namespace
}  // namespace glintwave
