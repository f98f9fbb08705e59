// The system's accounts as the platform reads them: the ordinary ids from login.defs, the entry
// at a home folder's path, and work done as another account in a child that became it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/linux/account_child.h"
#include "platform/linux/account_runner.h"
#include "platform/linux/forked_account_process.h"
#include "platform/linux/group_membership.h"
#include "platform/linux/nss_account_database.h"
#include "platform/linux/spawned_account_process.h"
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
  // The function takes the file's text, not its path, so an absent file is represented by empty
  // text.
  EXPECT_EQ(ordinaryUidsFromLoginDefs(GetParam().text), GetParam().range);
}

// A bound that is missing or unreadable falls back by itself: "commented" keeps 1500 and takes the
// default 60000. A reversed pair is dropped as a whole, so 5000 to 4000 gives 1000 to 60000.
// "10a0" is refused rather than read as 10, and SYS_UID_MIN must not match as UID_MIN. The last
// argument turns the names into test names, which is why they use underscores.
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
  // The link points to a folder but has to be reported as a link. A path below a regular file
  // fails with ENOTDIR and counts as missing, and the root is recognised in whatever spelling
  // reaches it.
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
  // The folder was made by this process, so its owner is the effective user, whether or not the
  // test runs as root.
  EXPECT_EQ(database.homeEntry(dir / "folder")->owner, ::geteuid());
}

class ForkedAccountProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from this function alone; a derived SetUp has to check IsSkipped() before
    // it goes on.
    if (::geteuid() != 0)
      GTEST_SKIP() << "becoming other accounts needs root";
  }
  // Long enough for any child that is not stalled.
  static constexpr std::chrono::seconds kTimeout{60};
  ForkedAccountProcess process_;
  // User and group ids differ so that a mix-up of the two shows in the answers.
  const Account account_{.name = "nobody-in-particular", .uid = 61010, .gid = 61011, .home = "/"};
};

TEST_F(ForkedAccountProcessTest, TheWorkRunsAsTheAccountWithNoWayBack) {
  const auto answer = process_.runAs(
      account_,
      [] {
        // All three ids of each kind are read, because a saved id of 0 left behind would be enough
        // to become root again.
        uid_t ruid, euid, suid;
        gid_t rgid, egid, sgid;
        ::getresuid(&ruid, &euid, &suid);
        ::getresgid(&rgid, &egid, &sgid);
        // Tries the way back both for all ids and for the effective one; success of either adds "
        // regained" to the answer and fails the comparison.
        const bool regained = ::setuid(0) == 0 || ::seteuid(0) == 0;
        return std::to_string(ruid) + " " + std::to_string(euid) + " " + std::to_string(suid) +
               " " + std::to_string(rgid) + " " + std::to_string(egid) + " " +
               std::to_string(sgid) + " " + std::to_string(::getgroups(0, nullptr)) +
               (regained ? " regained" : "");
      },
      kTimeout);
  ASSERT_TRUE(answer) << answer.failure().message;
  // Real, effective and saved user id, the same three for the group, then the number of
  // supplementary groups: one, so none of root's came along.
  EXPECT_EQ(*answer, "61010 61010 61010 61011 61011 61011 1");
  EXPECT_EQ(::geteuid(), 0u) << "the parent must stay root";
}

TEST_F(ForkedAccountProcessTest, AChildThatEndsWithoutItsAnswerIsAFailure) {
  // The exception can't cross the process boundary; the caller gets a general failure without the
  // exception's own text.
  const auto thrown = process_.runAs(
      account_, []() -> std::string { throw std::runtime_error("no answer"); }, kTimeout);
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.failure().message, "The removal as this account stopped on an unexpected error");

  // SIGKILL can't be caught, so the child has no chance to report, and the signal number in the
  // message has to come from how it ended.
  const auto killed = process_.runAs(
      account_,
      []() -> std::string {
        ::kill(::getpid(), SIGKILL);
        return "never sent";
      },
      kTimeout);
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.failure().message, "The removal as this account was ended by signal 9");
}

TEST_F(ForkedAccountProcessTest, KeepsNoDescriptorOfTheParentsButTheStandardOnes) {
  const testing::TempDir dir;
  testing::writeFile(dir / "secret");
  const int inherited = ::open((dir / "secret").c_str(), O_RDONLY);
  // Descriptors 0 to 2 exist in the child in any case, so only a higher number shows whether the
  // parent's were closed. A fork copies descriptors under the same number, which lets the work ask
  // for this one; F_GETFD gives -1 when it is closed.
  ASSERT_GE(inherited, 3);
  const auto answer = process_.runAs(
      account_,
      [inherited] { return std::string(::fcntl(inherited, F_GETFD) == -1 ? "closed" : "open"); },
      kTimeout);
  ::close(inherited);
  ASSERT_TRUE(answer) << answer.failure().message;
  EXPECT_EQ(*answer, "closed");
}

TEST_F(ForkedAccountProcessTest, TheChildKeepsNothingOfRootsButItsAnswer) {
  ::setenv("GLINTWAVE_TEST_ROOTS_OWN", "set", 1);
  // The child describes itself in one string, and the parent compares it whole, so any difference
  // shows in the failure output.
  const auto answer = process_.runAs(
      account_,
      [] {
        std::string seen;
        // The links in /proc/self/fd name what each standard descriptor is open on.
        for (const char* descriptor : {"0", "1", "2"})
          seen += fs::read_symlink(std::string("/proc/self/fd/") + descriptor).string() + " ";
        for (const char* variable :
             {"HOME", "USER", "PATH", "LC_ALL", "GLINTWAVE_TEST_ROOTS_OWN"}) {
          // getenv gives null for an unset variable, which must not be made into a string.
          const char* value = std::getenv(variable);
          seen += std::string(variable) + "=" + (value ? value : "(unset)") + " ";
        }
        // The signal the kernel sends this process when its parent dies; the expected 9 is
        // SIGKILL. A process that is not dumpable can't be traced by other unprivileged processes
        // of the same account.
        int deathSignal = 0;
        ::prctl(PR_GET_PDEATHSIG, &deathSignal);
        return seen + "death=" + std::to_string(deathSignal) +
               " dumpable=" + std::to_string(::prctl(PR_GET_DUMPABLE));
      },
      kTimeout);
  ::unsetenv("GLINTWAVE_TEST_ROOTS_OWN");
  ASSERT_TRUE(answer) << answer.failure().message;
  // HOME and USER come from the account, while the variable set above must be gone.
  EXPECT_EQ(*answer,
            "/dev/null /dev/null /dev/null HOME=/ USER=nobody-in-particular PATH=/usr/bin:/bin "
            "LC_ALL=C GLINTWAVE_TEST_ROOTS_OWN=(unset) death=9 dumpable=0");
}

// The child's process id, written where the account may write, once the child is at work.
class ChildRecord {
 public:
  // The folder belongs to root, and the child that writes into it runs as another account.
  ChildRecord() { fs::permissions(dir_.path(), fs::perms::all); }
  // The function holds its own copy of the path and asks for the process id when called, so it
  // records whichever process runs it.
  std::function<void()> writer() const {
    return [file = file()] { std::ofstream(file) << ::getpid() << std::endl; };
  }
  // Where the id is written.
  std::string file() const { return dir_ / "pid"; }
  // The id, once written; waits for it at most ten seconds.
  pid_t pid() const {
    // 1000 tries of 10 ms each make the ten seconds. A file that is absent or still empty fails
    // the extraction and is tried again.
    for (int tries = 0; tries < 1000; ++tries) {
      pid_t pid = 0;
      if (std::ifstream(dir_ / "pid") >> pid)
        return pid;
      ::usleep(10000);
    }
    // Callers must check for this 0 before they signal the id: kill() with 0 addresses the
    // caller's whole process group.
    return 0;
  }

 private:
  testing::TempDir dir_;
};

// A child that has not answered in time is ended and the caller goes on: one that waits for
// ever, and one that was stopped, as its own account may stop it.
TEST_F(ForkedAccountProcessTest, AChildThatDoesNotAnswerInTimeIsEnded) {
  for (const auto& [name, stall] : std::vector<std::pair<std::string, void (*)()>>{
           {"waits", [] { ::pause(); }}, {"stopped", [] { ::raise(SIGSTOP); }}}) {
    const ChildRecord record;
    const auto answer = process_.runAs(
        account_,
        [&record, stall = stall] {
          // Recorded before the stall, since nothing after it would run.
          record.writer()();
          stall();
          return std::string("late");
        },
        std::chrono::seconds(1));
    ASSERT_FALSE(answer) << name;
    EXPECT_EQ(answer.failure().code, std::errc::timed_out) << name;
    // The message admits that the outcome is unknown: the child may have done part of its work
    // before it was ended.
    EXPECT_EQ(answer.failure().message,
              "The removal as this account did not end within 1 second and was stopped; what "
              "became of its components is not known");
    const pid_t child = record.pid();
    ASSERT_GT(child, 0) << name;
    // Signal 0 is not delivered and only asks whether the process exists. A zombie would still
    // count, so -1 shows that the child was reaped as well as killed.
    EXPECT_EQ(::kill(child, 0), -1) << name << ": the child is still there";
  }
}

TEST_F(ForkedAccountProcessTest, TheChildDoesNotOutliveItsParent) {
  // The test takes in the orphans of its children, so that it can see how the child ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // Made before the fork, so that this process and the child's work use the same folder.
  const ChildRecord record;
  // Three processes take part: this test, the parent forked here, and the account's child that
  // this parent starts.
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ForkedAccountProcess process;
    (void)process.runAs(
        account_,
        [&record] {
          record.writer()();
          ::pause();
          return std::string("never");
        },
        kTimeout);
    ::_exit(0);
  }
  // Waiting for the id makes sure that the child is already at its work when the parent is killed.
  const pid_t child = record.pid();
  ASSERT_GT(child, 0);
  ::kill(parent, SIGKILL);
  int status = 0;
  // Once the parent is dead the kernel hands its child to this process as the subreaper, and only
  // then can the child be waited for here.
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);

  pid_t reaped = 0;
  // Polls for up to ten seconds instead of blocking, because a child that survived would sit in
  // pause() for good.
  for (int tries = 0; tries < 1000 && reaped == 0; ++tries) {
    reaped = ::waitpid(child, &status, WNOHANG);
    if (reaped == 0)
      ::usleep(10000);
  }
  // Ends a surviving child so that it doesn't linger after a failed test. This and the subreaper
  // reset come before the assertion, which leaves the function when it fails.
  if (reaped == 0)
    ::kill(child, SIGKILL);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(reaped, child) << "the child went on after its parent was killed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// A fork copies only the calling thread; a lock held by another thread would stay locked in the
// child for ever.
TEST_F(ForkedAccountProcessTest, RefusesWhileOtherThreadsRun) {
  std::promise<void> release;
  // The thread waits on the future, so it is sure to be running during the whole call.
  std::thread other([future = release.get_future()]() mutable { future.wait(); });
  const auto answer = process_.runAs(
      account_, [] { return std::string("ran"); }, kTimeout);
  // Released and joined before the first assertion: returning early with a joinable thread would
  // terminate the program.
  release.set_value();
  other.join();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, "Could not act as this account while other threads run");
}

struct GroupSourceCase {
  const char* name;
  const char* nsswitch;
  bool fromFileAlone;
};

// A user that only the test's group file lists, in two groups and once more in her own: where the
// file alone is the truth her groups come from it, read once; elsewhere getgrouplist decides, and
// the system's own database does not know her.
class GroupSourceTest : public ::testing::TestWithParam<GroupSourceCase> {};

// The file lists the user in "audio" and "studio", once under a group id that is no number, which
// is skipped, and once under her own group 61020, which must not appear twice. Read from the file,
// her groups are therefore 61020, then 61029 and 61031 in file order.
TEST_P(GroupSourceTest, TakesTheGroupFileAloneOnlyWhereTheSwitchDoes) {
  const testing::TempDir dir;
  testing::writeFile(dir / "nsswitch.conf", GetParam().nsswitch);
  testing::writeFile(dir / "group",
                     "# local groups\n"
                     "audio:x:61029:carol-only-here,dave\n"
                     "carol-only-here:x:61020:\n"
                     "broken:x:notanumber:carol-only-here\n"
                     "studio:x:61031:dave,carol-only-here\n"
                     "again:x:61020:carol-only-here\n");
  const GroupMembership membership(dir / "nsswitch.conf", dir / "group");

  EXPECT_EQ(groupsComeFromFilesAlone(GetParam().nsswitch), GetParam().fromFileAlone);
  const auto groups = membership.groupsOf("carol-only-here", 61020);
  if (GetParam().fromFileAlone)
    EXPECT_EQ(groups, (std::vector<gid_t>{61020, 61029, 61031}));
  else
    EXPECT_EQ(groups, std::vector<gid_t>{61020});
  // The same question again gives the same answer, from what was read the first time.
  std::filesystem::remove(dir / "group");
  // The file is gone by now, so an equal answer can't have come from reading it again.
  EXPECT_EQ(membership.groupsOf("carol-only-here", 61020), groups);
}

// An initgroups line overrules the group line in both directions. One further source, even after
// files, is enough to rule out reading the file alone, and a missing or commented line is not
// taken to mean files.
INSTANTIATE_TEST_SUITE_P(
    Switches, GroupSourceTest,
    ::testing::Values(
        GroupSourceCase{"files", "passwd: files\ngroup:   files   # local only\n", true},
        GroupSourceCase{"initgroups_files", "group: sss files\ninitgroups: files\n", true},
        GroupSourceCase{"files_and_systemd", "group: files systemd\n", false},
        GroupSourceCase{"directory_service", "group: files sss\n", false},
        GroupSourceCase{"merge", "group: files [SUCCESS=merge] ldap\n", false},
        GroupSourceCase{"initgroups_directory", "group: files\ninitgroups: files ldap\n", false},
        GroupSourceCase{"no_group_line", "passwd: files\n", false},
        GroupSourceCase{"commented_out", "#group: files\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupMembership, WithoutASwitchFileAsksTheSystem) {
  const testing::TempDir dir;
  const GroupMembership membership(dir / "absent", dir / "absent-group");
  // The system doesn't know this name, which leaves just the primary group passed in.
  EXPECT_EQ(membership.groupsOf("carol-only-here", 61020), std::vector<gid_t>{61020});
}

// The runner that SpawnedAccountProcess starts, copied into a folder of the test's own (the build
// tree may lie where others could change it, and then no runner is used).
class Runner {
 public:
  explicit Runner(const std::string& built) {
    // Mode 0755: others may enter and read but not write, since a runner in a folder open to all
    // is not taken.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::copy_file(built, path());
  }
  std::string path() const { return dir_ / "run-as-accounts"; }

 private:
  testing::TempDir dir_;
};

class SpawnedAccountProcessTest : public ForkedAccountProcessTest {
 protected:
  void SetUp() override {
    ForkedAccountProcessTest::SetUp();
    // A skip in the base class merely returned to this function; without the check the opening
    // would still be tried without root.
    if (IsSkipped())
      return;
    // Gives nothing when the runner is refused, and the tests dereference the result, hence the
    // assertion after it.
    spawned_ = SpawnedAccountProcess::open(runner_.path());
    ASSERT_TRUE(spawned_) << "the test's runner was not taken";
  }
  // The tests' runner, whose work the request chooses (see account_test_runner.cpp).
  const Runner runner_{GLINTWAVE_TEST_ACCOUNT_RUNNER};
  std::unique_ptr<SpawnedAccountProcess> spawned_;
};

TEST_F(SpawnedAccountProcessTest, RunsTheWorkAsTheAccountWithNothingOfRootsAndNoWayBack) {
  // A descriptor this process leaves open across exec, and a variable of its own: neither reaches
  // the runner.
  const testing::TempDir dir;
  testing::writeFile(dir / "secret");
  const int inherited = ::open((dir / "secret").c_str(), O_RDONLY);
  ASSERT_GE(inherited, 3);
  ::setenv("GLINTWAVE_TEST_ROOTS_OWN", "set", 1);
  // The request's text chooses the work: "ids" and "kept" make the runner describe itself, while
  // text it has no special meaning for comes back unchanged.
  const auto ids = spawned_->runAs(account_, "ids", kTimeout);
  const auto kept = spawned_->runAs(account_, "kept", kTimeout);
  ::unsetenv("GLINTWAVE_TEST_ROOTS_OWN");
  ::close(inherited);

  ASSERT_TRUE(ids) << ids.failure().message;
  EXPECT_EQ(*ids, "61010 61010 61010 61011 61011 61011 1");
  ASSERT_TRUE(kept) << kept.failure().message;
  // Open are the three standard descriptors and 4, the pipe; the secret's descriptor is not among
  // them. The working directory is the root folder, not the one this process runs in.
  EXPECT_EQ(*kept,
            "open: 0 1 2 4 /dev/null /dev/null /dev/null pipe HOME=/ USER=nobody-in-particular "
            "LOGNAME=nobody-in-particular PATH=/usr/bin:/bin LC_ALL=C "
            "GLINTWAVE_TEST_ROOTS_OWN=(unset) cwd=/ death=9 dumpable=0");
  // Any bytes travel both ways whole, however long.
  std::string bytes(200000, '\0');
  // 7 has no factor in common with 256, so the pattern runs through all 256 byte values, zero
  // included. 200000 bytes are more than a Linux pipe holds by default (65536), so the answer must
  // be read while the child is still writing.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  EXPECT_EQ(spawned_->runAs(account_, bytes, kTimeout).value(), bytes);
  EXPECT_EQ(::geteuid(), 0u) << "the program must stay root";
}

// Unlike a fork, a new program may start while other threads run.
TEST_F(SpawnedAccountProcessTest, RunsWhileOtherThreadsRun) {
  std::promise<void> release;
  std::thread other([future = release.get_future()]() mutable { future.wait(); });
  const auto answer = spawned_->runAs(account_, "ids", kTimeout);
  release.set_value();
  other.join();
  ASSERT_TRUE(answer) << answer.failure().message;
  EXPECT_EQ(*answer, "61010 61010 61010 61011 61011 61011 1");
}

TEST_F(SpawnedAccountProcessTest, AChildThatEndsWithoutItsAnswerIsAFailure) {
  const auto thrown = spawned_->runAs(account_, "throw", kTimeout);
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.failure().message, "The removal as this account stopped on an unexpected error");
  const auto killed = spawned_->runAs(account_, "kill", kTimeout);
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.failure().message, "The removal as this account was ended by signal 9");

  // The runner gone since it was taken: no child starts, and the failure says so.
  fs::remove(runner_.path());
  // The runner was examined once, when it was opened, but is started anew for each request, so its
  // removal shows up here as ENOENT.
  const auto gone = spawned_->runAs(account_, "ids", kTimeout);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.failure().message, "Could not start the removal as this account");
  EXPECT_EQ(gone.failure().code, std::errc::no_such_file_or_directory);
}

// A runner that others could swap (in a folder anyone may write, writable by anyone itself, or
// another user's), one that cannot be run, or no runner at all, is not taken.
TEST_F(SpawnedAccountProcessTest, ARunnerThatOthersCouldChangeIsNotTaken) {
  using Change = std::function<void(const std::string& runner)>;
  // Each entry spoils one property of a runner that would otherwise be taken, so a refusal can be
  // put down to that property.
  const std::vector<std::pair<std::string, Change>> changes = {
      {"folder open to all",
       [](const std::string& runner) {
         fs::permissions(fs::path(runner).parent_path(), fs::perms::all);
       }},
      {"runner open to all",
       [](const std::string& runner) { fs::permissions(runner, fs::perms::all); }},
      {"another user's runner",
       [](const std::string& runner) { ASSERT_EQ(::chown(runner.c_str(), 65534, 0), 0); }},
      {"no runner", [](const std::string& runner) { fs::remove(runner); }},
      {"a runner that may not be run",
       [](const std::string& runner) {
         fs::permissions(runner,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"a folder in its place",
       [](const std::string& runner) {
         // A new folder normally has its execute bits set, so a check of permissions alone would
         // accept it.
         fs::remove(runner);
         fs::create_directory(runner);
       }},
  };
  for (const auto& [name, loosen] : changes) {
    // A fresh copy for each change, so that no earlier change can cause the refusal.
    const Runner runner(GLINTWAVE_TEST_ACCOUNT_RUNNER);
    loosen(runner.path());
    EXPECT_FALSE(SpawnedAccountProcess::open(runner.path())) << name;
  }
}

// Starts the tests' runner as SpawnedAccountProcess does, with `request` given as it is, and gives
// the runner's exit status.
int runnerStatusFor(const std::string& runner, std::string_view request) {
  // Moves a descriptor to 10 or higher, clear of the numbers the runner expects. If the pipe
  // already sat on the request's number, the first dup2 in the child would overwrite it before the
  // second could copy it.
  const auto above = [](int descriptor) {
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 10);
    ::close(descriptor);
    return moved;
  };
  // The request lies in a memory file. Writing leaves the offset at the end, and the runner's copy
  // shares that offset, so it is set back to the start before the runner reads.
  const int file = above(::memfd_create("request", MFD_CLOEXEC));
  EXPECT_EQ(::write(file, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  ::lseek(file, 0, SEEK_SET);
  int answer[2];
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(::pipe2(answer, O_CLOEXEC), 0);
  answer[0] = above(answer[0]);
  answer[1] = above(answer[1]);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, file, kRunnerRequestDescriptor);
  ::posix_spawn_file_actions_adddup2(&actions, answer[1], kRunnerAnswerDescriptor);
  const char* arguments[] = {"run-as-accounts", nullptr};
  const char* environment[] = {nullptr};
  pid_t child = -1;
  const int error =
      ::posix_spawn(&child, runner.c_str(), &actions, nullptr, const_cast<char* const*>(arguments),
                    const_cast<char* const*>(environment));
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(file);
  ::close(answer[1]);
  char buffer[4096];
  // Reads and discards the answer until the pipe ends, so the runner can't block on a full pipe.
  // This process has closed its own writing end first; with it open the end would never come.
  while (::read(answer[0], buffer, sizeof buffer) > 0) {
  }
  ::close(answer[0]);
  int status = 0;
  // -1 stands for a failed start, a failed wait or death by a signal, and can't be mistaken for an
  // exit status, which lies in 0 to 255. The error is tested first because after a failed start
  // there is no child to wait for.
  if (error != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// The runner says by its exit status why it gave no answer: a request that is not whole and well
// formed, ids it could not take for good, a parent other than the one named.
TEST_F(SpawnedAccountProcessTest, TheRunnersStatusSaysWhyItGaveNoAnswer) {
  const uid_t uid = account_.uid;
  const gid_t gid = account_.gid;
  // A request that succeeds; most rows below change one thing in it, so the status belongs to that
  // change.
  const std::string whole = encodeRunnerRequest(uid, gid, {gid}, ::getpid(), "echo");
  // One byte after a complete request is refused as firmly as text that is no request. One group
  // more than NGROUPS_MAX counts as unreadable too, before any id is changed. The last row names
  // process 1 as the parent, while the runner's real parent is this test.
  const std::vector<std::pair<std::string, int>> cases = {
      {whole, 0},
      {"not a request", account_child_status::requestUnreadable},
      {whole + "x", account_child_status::requestUnreadable},
      {encodeRunnerRequest(uid, gid, std::vector<gid_t>(NGROUPS_MAX + 1, gid), ::getpid(), "echo"),
       account_child_status::requestUnreadable},
      // Minus one leaves an id as it is: the runner would stay root.
      {encodeRunnerRequest(static_cast<uid_t>(-1), gid, {gid}, ::getpid(), "echo"),
       account_child_status::couldNotBecomeAccount},
      {encodeRunnerRequest(uid, gid, {gid}, 1, "echo"), account_child_status::parentGone},
  };
  // The message is cut to 60 characters because the request with too many groups is very long.
  for (const auto& [request, status] : cases)
    EXPECT_EQ(runnerStatusFor(runner_.path(), request), status) << request.substr(0, 60);
}

TEST_F(SpawnedAccountProcessTest, AChildThatDoesNotAnswerInTimeIsEndedAndTheNextOneRuns) {
  const ChildRecord record;
  // The runner is told through the request where to record its process id before it stalls.
  const auto late = spawned_->runAs(account_, "stall:" + record.file(), std::chrono::seconds(1));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.failure().code, std::errc::timed_out);
  EXPECT_EQ(late.failure().message,
            "The removal as this account did not end within 1 second and was stopped; what "
            "became of its components is not known");
  const pid_t child = record.pid();
  ASSERT_GT(child, 0);
  EXPECT_EQ(::kill(child, 0), -1) << "the child is still there";

  // The same object is used again: a child that was ended for being late must leave nothing behind
  // that disturbs the next request.
  const auto next = spawned_->runAs(account_, "next", kTimeout);
  ASSERT_TRUE(next) << next.failure().message;
  EXPECT_EQ(*next, "next");
}

TEST_F(SpawnedAccountProcessTest, TheChildDoesNotOutliveTheProgram) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const ChildRecord record;
  // The forked copy plays the program that gets killed, while the test itself stays alive to watch
  // the runner.
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    const auto spawned = SpawnedAccountProcess::open(runner_.path());
    if (spawned)
      (void)spawned->runAs(account_, "stall:" + record.file(), kTimeout);
    ::_exit(0);
  }
  // The id appears once the runner is at work, so killing the program afterwards can't hit it
  // before the runner has started.
  const pid_t child = record.pid();
  ASSERT_GT(child, 0);
  ::kill(program, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);

  pid_t reaped = 0;
  // Polls for up to ten seconds until the runner, now handed to this process, can be reaped.
  for (int tries = 0; tries < 1000 && reaped != child; ++tries) {
    reaped = ::waitpid(child, &status, WNOHANG);
    if (reaped != child)
      ::usleep(10000);
  }
  if (reaped != child)
    ::kill(child, SIGKILL);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(reaped, child) << "the child went on after the program was killed";
  // The signal has to be SIGKILL, the death signal 9 that the runner reports under "kept"; an
  // ordinary exit would not count.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The installed runner, started any other way than by the program, does nothing and says why.
TEST(AccountRunner, StartedByHandDoesNothing) {
  // This is the installed runner, not the tests' own one that the fixture above uses.
  const Runner runner(GLINTWAVE_ACCOUNT_RUNNER);
  const testing::TempDir dir;
  const std::string said = dir / "said";
  // The shell closes descriptors 3 and 4 for the runner, so it finds neither a request nor a place
  // for an answer, whatever this process has open. Its error output goes to the file.
  const std::string command = "'" + runner.path() + "' 2>'" + said + "' 3<&- 4<&-";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // The shell passes on the runner's own exit status, and system() gives it in the form that
  // waitpid does.
  EXPECT_EQ(WEXITSTATUS(status), kRunnerStartedByHand);
  std::ifstream file(said);
  const std::string message((std::istreambuf_iterator<char>(file)), {});
  // Compares the complete error output, so anything printed beyond this line fails too.
  EXPECT_EQ(message,
            "run-as-accounts: the program starts this itself; it is not for running by hand\n");
}

}  // namespace
}  // namespace glintwave
