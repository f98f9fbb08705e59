#include "platform/home_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/scoped_home.h"

namespace glintwave {
namespace {

using testing::ScopedHome;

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
    ScopedHome scoped(c.home);
    EXPECT_EQ(platformHomeDirectory(), c.expected) << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace glintwave
