// The system's accounts as the platform reads them: the ordinary ids from login.defs, the entry
// at a home folder's path, and work done as another account in a child that became it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/linux/forked_account_process.h"
#include "platform/linux/nss_account_database.h"
#include "support/files.h"

namespace glintwave {
namespace {

namespace fs = std::filesystem;

struct LoginDefsCase {
  const char* name;
  const char* text;
  UidRange range;
};

class LoginDefsTest : public ::testing::TestWithParam<LoginDefsCase> {};

TEST_P(LoginDefsTest, GivesTheOrdinaryIds) {
  EXPECT_EQ(ordinaryUidsFromLoginDefs(GetParam().text), GetParam().range);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoginDefsTest,
    ::testing::Values(
        LoginDefsCase{"absent", "", {1000, 60000}},
        LoginDefsCase{"set", "UID_MIN\t 2000\nUID_MAX 2999\n", {2000, 2999}},
        LoginDefsCase{
            "commented", "#UID_MIN 5\n# UID_MAX 7\nUID_MIN 1500 # local\n", {1500, 60000}},
        LoginDefsCase{"sys_ids_ignored", "SYS_UID_MIN 100\nSYS_UID_MAX 999\n", {1000, 60000}},
        LoginDefsCase{"not_a_number", "UID_MIN 10a0\nUID_MAX -1\n", {1000, 60000}},
        LoginDefsCase{"empty_range", "UID_MIN 5000\nUID_MAX 4000\n", {1000, 60000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeEntry, SaysWhatStandsAtThePathWithoutFollowingIt) {
  const testing::TempDir dir;
  testing::makeDirs(dir / "folder");
  testing::writeFile(dir / "file");
  fs::create_directory_symlink(dir / "folder", dir / "link");
  const NssAccountDatabase database;
  using Kind = HomeEntry::Kind;
  for (const auto& [path, kind] :
       std::vector<std::pair<std::string, Kind>>{{dir / "folder", Kind::folder},
                                                 {dir / "link", Kind::link},
                                                 {dir / "file", Kind::other},
                                                 {dir / "absent", Kind::missing},
                                                 {dir / "file/below", Kind::missing},
                                                 {"/", Kind::root},
                                                 {"/usr/..", Kind::root},
                                                 {"//.", Kind::root}}) {
    const auto entry = database.homeEntry(path);
    ASSERT_TRUE(entry) << path;
    EXPECT_EQ(entry->kind, kind) << path;
  }
  EXPECT_EQ(database.homeEntry(dir / "folder")->owner, ::geteuid());
}

class ForkedAccountProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "becoming other accounts needs root";
  }
  ForkedAccountProcess process_;
  const Account account_{.name = "nobody-in-particular", .uid = 61010, .gid = 61011, .home = "/"};
};

TEST_F(ForkedAccountProcessTest, TheWorkRunsAsTheAccountWithNoWayBack) {
  const auto answer = process_.runAs(account_, [] {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    ::getresuid(&ruid, &euid, &suid);
    ::getresgid(&rgid, &egid, &sgid);
    const bool regained = ::setuid(0) == 0 || ::seteuid(0) == 0;
    return std::to_string(ruid) + " " + std::to_string(euid) + " " + std::to_string(suid) + " " +
           std::to_string(rgid) + " " + std::to_string(egid) + " " + std::to_string(sgid) + " " +
           std::to_string(::getgroups(0, nullptr)) + (regained ? " regained" : "");
  });
  ASSERT_TRUE(answer) << answer.failure().message;
  EXPECT_EQ(*answer, "61010 61010 61010 61011 61011 61011 1");
  EXPECT_EQ(::geteuid(), 0u) << "the parent must stay root";
}

TEST_F(ForkedAccountProcessTest, AChildThatEndsWithoutItsAnswerIsAFailure) {
  const auto thrown =
      process_.runAs(account_, []() -> std::string { throw std::runtime_error("no answer"); });
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.failure().message, "The removal as this account stopped on an unexpected error");

  const auto killed = process_.runAs(account_, []() -> std::string {
    ::kill(::getpid(), SIGKILL);
    return "never sent";
  });
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.failure().message, "The removal as this account was ended by signal 9");
}

TEST_F(ForkedAccountProcessTest, KeepsNoDescriptorOfTheParentsButTheStandardOnes) {
  const testing::TempDir dir;
  testing::writeFile(dir / "secret");
  const int inherited = ::open((dir / "secret").c_str(), O_RDONLY);
  ASSERT_GE(inherited, 3);
  const auto answer = process_.runAs(account_, [inherited] {
    return std::string(::fcntl(inherited, F_GETFD) == -1 ? "closed" : "open");
  });
  ::close(inherited);
  ASSERT_TRUE(answer) << answer.failure().message;
  EXPECT_EQ(*answer, "closed");
}

TEST_F(ForkedAccountProcessTest, RefusesWhileOtherThreadsRun) {
  std::promise<void> release;
  std::thread other([future = release.get_future()]() mutable { future.wait(); });
  const auto answer = process_.runAs(account_, [] { return std::string("ran"); });
  release.set_value();
  other.join();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, "Could not act as this account while other threads run");
}

}  // namespace
}  // namespace glintwave
