#include "platform/home_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace glintwave {
namespace {

// Sets HOME (or unsets it for nothing) for one scope and restores it afterwards.
class ScopedHome {
 public:
  explicit ScopedHome(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("HOME"))
      saved_ = old;
    value ? ::setenv("HOME", value->c_str(), 1) : ::unsetenv("HOME");
  }
  ~ScopedHome() { saved_ ? ::setenv("HOME", saved_->c_str(), 1) : ::unsetenv("HOME"); }

 private:
  std::optional<std::string> saved_;
};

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
