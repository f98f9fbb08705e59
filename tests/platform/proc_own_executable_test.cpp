// The program's own file, read from its link whatever the length of the name: a name longer than
// the first buffer must come back whole, not cut at the buffer's end.

#include "platform/linux/proc_own_executable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/files.h"

namespace glintwave {
namespace {

using testing::TempDir;

TEST(ProcOwnExecutableTest, ReadsTheWholeNameOfAnyLength) {
  TempDir folder;
  for (const std::size_t length : {1u, 255u, 256u, 257u, 1000u, 4000u}) {
    SCOPED_TRACE(length);
    const std::string target = "/" + std::string(length - 1, 'x');
    const std::string link = folder / ("link-" + std::to_string(length));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const auto path = ProcOwnExecutable(link).path();
    ASSERT_TRUE(path) << path.failure().message;
    EXPECT_EQ(*path, target);
  }
}

TEST(ProcOwnExecutableTest, NamesTheRunningProgramAndSaysWhyWhenThereIsNoLink) {
  const auto own = ProcOwnExecutable().path();
  ASSERT_TRUE(own) << own.failure().message;
  EXPECT_EQ(own->front(), '/');
  EXPECT_EQ(::access(own->c_str(), X_OK), 0) << *own;

  TempDir folder;
  const auto missing = ProcOwnExecutable(folder / "no-link").path();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().code, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace glintwave
