/*
 * Checks that platformHomeDirectory returns an absolute HOME exactly as written, and the effective
 * user's folder from the password database when HOME is relative, empty or unset.
 */
#include "platform/home_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/scoped_environment.h"

namespace glintwave {
namespace {

using testing::ScopedEnvironment;

TEST(HomeDirectoryTest, UsesAnAbsoluteHomeAndOtherwiseThePasswordDatabase) {
  const std::string fromDatabase = ::getpwuid(::geteuid())->pw_dir;
  struct Case {
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/home/Jane Q/", "/home/Jane Q/"},
      {"relative/home", fromDatabase},
      {"", fromDatabase},
      {std::nullopt, fromDatabase},
  };
  for (const auto& c : cases) {
    // Lives for one round only, so each case starts from the environment the test was started
    // with.
    const ScopedEnvironment scoped({{"HOME", c.home}});
    EXPECT_EQ(platformHomeDirectory(), c.expected) << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace glintwave
