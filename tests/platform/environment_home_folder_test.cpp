/*
 * Checks which folder EnvironmentHomeFolder takes as home for various values of HOME, each set for
 * one round by a ScopedEnvironment. An absolute HOME is returned as written, while an unset, empty
 * or relative one gives way to the password database. A HOME that leads to the root folder gives a
 * failure instead of a path.
 */
#include "platform/linux/environment_home_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/scoped_environment.h"

namespace glintwave {
namespace {

using testing::ScopedEnvironment;

TEST(EnvironmentHomeFolderTest, UsesAnAbsoluteHomeAndOtherwiseThePasswordDatabase) {
  const std::string fromDatabase = ::getpwuid(::geteuid())->pw_dir;
  struct Case {
    std::optional<std::string> home;
    std::string expected;
  };
  // The space and the trailing slash in the first case must survive, so the value is not
  // normalised.
  const Case cases[] = {
      {"/home/Jane Q/", "/home/Jane Q/"},
      {"relative/home", fromDatabase},
      {"", fromDatabase},
      {std::nullopt, fromDatabase},
  };
  for (const auto& c : cases) {
    const ScopedEnvironment scoped({{"HOME", c.home}});
    EXPECT_EQ(EnvironmentHomeFolder().path(), Result<std::string>(c.expected))
        << c.home.value_or("(unset)");
  }
}

// Components in the home folder would otherwise be looked for, and removed, at the top of the
// system's own folders.
TEST(EnvironmentHomeFolderTest, AHomeThatLeadsToTheRootFolderIsNoHome) {
  const testing::TempDir temp;
  const std::string linkToRoot = temp / "root";
  ASSERT_EQ(::symlink("/", linkToRoot.c_str()), 0);
  // Comparing with "/" alone would miss most of these: "/usr/.." and the symbolic link show their
  // target only when resolved.
  for (const std::string& home :
       std::vector<std::string>{"/", "//", "/.", "/./", "/..", "/usr/..", linkToRoot}) {
    const ScopedEnvironment scoped({{"HOME", home}});
    EXPECT_FALSE(EnvironmentHomeFolder().path()) << home;
  }
  // The last of these does not exist, so a home need not be there to be accepted.
  for (const std::string& home :
       std::vector<std::string>{"/usr", temp.path(), temp.path() + "/not made yet"}) {
    const ScopedEnvironment scoped({{"HOME", home}});
    EXPECT_EQ(EnvironmentHomeFolder().path(), Result<std::string>(home));
  }
}

}  // namespace
}  // namespace glintwave
