#include "platform/shell_script_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/admin_script.h"
#include "support/files.h"

namespace glintwave {
namespace {

using testing::TempDir;

// These cases run as root, where the bridge runs /bin/sh directly; the pkexec path is covered
// by the end-to-end test that runs as an ordinary user.
class ShellScriptBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::geteuid(), 0u) << "the direct path needs root"; }

  ScriptExecution run(const std::string& script) {
    return bridge.execute(privilegedSource(script));
  }

  ShellScriptBridge bridge;
  TempDir dir;
};

TEST_F(ShellScriptBridgeTest, ExitStatusAndErrorOutputBecomeTheReport) {
  struct Case {
    const char* script;
    std::optional<long long> number;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"true", std::nullopt, std::nullopt},
      {"echo to stdout; exit 0", std::nullopt, std::nullopt},
      {"echo 'rm: cannot remove' >&2; exit 3", 3, "rm: cannot remove"},
      {"printf '\\n  two\\nlines  \\n\\n' >&2; exit 4", 4, "two\nlines"},
      {"exit 1", 1, std::nullopt},
      {"echo '   ' >&2; exit 2", 2, std::nullopt},
      {"exit 126", 126, std::nullopt},  // only pkexec's 126 means a dismissed prompt
      {"kill -KILL $$", 128 + 9, std::nullopt},
      {"echo dying >&2; kill -TERM $$", 128 + 15, "dying"},
  };
  for (const auto& c : cases) {
    const ScriptExecution execution = run(c.script);
    EXPECT_TRUE(execution.compiled) << c.script;
    if (!c.number) {
      EXPECT_FALSE(execution.error.has_value()) << c.script;
      continue;
    }
    ASSERT_TRUE(execution.error.has_value()) << c.script;
    EXPECT_EQ(execution.error->number, c.number) << c.script;
    EXPECT_EQ(execution.error->message, c.message) << c.script;
  }
}

TEST_F(ShellScriptBridgeTest, RunsTheScriptItselfWithAFixedSearchPath) {
  const std::string marker = dir / "it's \"here\"";
  const auto execution = run("touch " + shellQuote(marker) + " && echo \"$PATH\" >&2 && exit 9");
  EXPECT_TRUE(testing::entryExists(marker));
  ASSERT_TRUE(execution.error.has_value());
  EXPECT_EQ(execution.error->message, "/usr/sbin:/usr/bin:/sbin:/bin");
}

TEST_F(ShellScriptBridgeTest, ASourceOfAnotherFormRunsNothing) {
  const std::string marker = dir / "marker";
  const ScriptExecution execution = bridge.execute("do shell script \"touch " + marker + "\"");
  EXPECT_FALSE(execution.compiled);
  EXPECT_FALSE(execution.error.has_value());
  EXPECT_FALSE(testing::entryExists(marker));
}

}  // namespace
}  // namespace glintwave
