#include "platform/linux/posix_process_launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/files.h"

namespace glintwave {
namespace {

// Descriptors on a file of their own that the program's own parent left open without
// close-on-exec, as a shell does with the ones it redirects.
class InheritedDescriptors {
 public:
  explicit InheritedDescriptors(const std::string& file) {
    testing::writeFile(file);
    for (int wanted : kNumbers) {
      const int opened = ::open(file.c_str(), O_RDONLY);
      if (opened >= 0 && ::dup2(opened, wanted) == wanted)
        open_.push_back(wanted);
      ::close(opened);
    }
  }
  ~InheritedDescriptors() {
    for (int descriptor : open_)
      ::close(descriptor);
  }
  InheritedDescriptors(const InheritedDescriptors&) = delete;
  InheritedDescriptors& operator=(const InheritedDescriptors&) = delete;

  static constexpr int kNumbers[] = {10, 251};
  std::vector<int> open_;
};

// The shell keeps descriptors of its own (a redirection saves the one it replaces), so the child's
// descriptors are told apart by what they lead to.
TEST(PosixProcessLauncherTest, TheChildGetsNoDescriptorOfTheCallersButTheStandardThree) {
  const testing::TempDir temp;
  const std::string inheritedFile = temp / "inherited";
  const InheritedDescriptors inherited(inheritedFile);
  ASSERT_EQ(inherited.open_.size(), 2u);
  const char* const environment[] = {"PATH=/usr/bin:/bin", nullptr};
  const auto finished =
      PosixProcessLauncher().run({"/bin/sh", "-c", "ls -l /proc/$$/fd/ >&2"}, environment);
  ASSERT_TRUE(finished) << finished.failure().message;
  EXPECT_TRUE(WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 0);
  EXPECT_NE(finished->errorOutput.find(" 0 -> /dev/null"), std::string::npos)
      << finished->errorOutput;
  EXPECT_EQ(finished->errorOutput.find(inheritedFile), std::string::npos) << finished->errorOutput;
}

TEST(PosixProcessLauncherTest, ReportsTheStatusTheErrorOutputAndAProgramThatCannotStart) {
  const char* const environment[] = {nullptr};
  const PosixProcessLauncher launcher;
  const auto failed = launcher.run({"/bin/sh", "-c", "echo why >&2; exit 3"}, environment);
  ASSERT_TRUE(failed) << failed.failure().message;
  EXPECT_TRUE(WIFEXITED(failed->status) && WEXITSTATUS(failed->status) == 3);
  EXPECT_EQ(failed->errorOutput, "why\n");
  const auto absent = launcher.run({"/nonexistent/program"}, environment);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.failure().code, std::errc::no_such_file_or_directory);
  EXPECT_EQ(absent.failure().message,
            "Could not start /nonexistent/program: No such file or directory");
}

// A program started with its standard input and output closed: the pipe for the child's error
// output gets those numbers, and must not be lost when the child's own are set up.
TEST(PosixProcessLauncherTest, CollectsTheErrorOutputWhenTheCallerHasNoStandardInputOrOutput) {
  const int savedInput = ::dup(STDIN_FILENO);
  const int savedOutput = ::dup(STDOUT_FILENO);
  ASSERT_GE(savedInput, 0);
  ASSERT_GE(savedOutput, 0);
  ::close(STDIN_FILENO);
  ::close(STDOUT_FILENO);
  const char* const environment[] = {nullptr};
  const auto finished =
      PosixProcessLauncher().run({"/bin/sh", "-c", "echo why >&2; exit 3"}, environment);
  ::dup2(savedInput, STDIN_FILENO);
  ::dup2(savedOutput, STDOUT_FILENO);
  ::close(savedInput);
  ::close(savedOutput);
  ASSERT_TRUE(finished) << finished.failure().message;
  EXPECT_TRUE(WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 3);
  EXPECT_EQ(finished->errorOutput, "why\n");
}

}  // namespace
}  // namespace glintwave
