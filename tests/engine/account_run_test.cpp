// Other accounts' home components, removed as root hands them to a child that has become each
// account: real homes in the sandbox's /home owned by made-up accounts, the real fork and drop,
// the real removal, and the ids the child had while it removed.

#include "engine/account_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/linux/forked_account_process.h"
#include "platform/linux/nss_account_database.h"
#include "platform/linux/posix_file_manager.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"
#include "support/tree_snapshot.h"

namespace glintwave {
namespace {

using testing::installComponents;
using testing::kUserComponents;
using State = AccountOutcome::State;
namespace fs = std::filesystem;

// The accounts of a test, with the real look at each home folder's entry.
class ListedAccounts final : public AccountDatabase {
 public:
  explicit ListedAccounts(std::vector<Account> accounts) : accounts_(std::move(accounts)) {}
  Result<std::vector<Account>> accounts() const override { return accounts_; }
  UidRange ordinaryUids() const override { return {.first = 61000, .last = 61999}; }
  Result<HomeEntry> homeEntry(const std::string& home) const override {
    return NssAccountDatabase().homeEntry(home);
  }

 private:
  std::vector<Account> accounts_;
};

void chownTree(const std::string& root, std::uint32_t uid, std::uint32_t gid) {
  ASSERT_EQ(::lchown(root.c_str(), uid, gid), 0) << root;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
}

const Account kAlice{.name = "alice", .uid = 61001, .gid = 61001, .home = "/home/alice"};
// Bob's home is a link into Alice's.
const Account kBob{.name = "bob", .uid = 61002, .gid = 61002, .home = "/home/bob"};
// Carol's home belongs to Alice.
const Account kCarol{.name = "carol", .uid = 61003, .gid = 61003, .home = "/home/carol"};
// Dave has no home folder at all.
const Account kDave{.name = "dave", .uid = 61004, .gid = 61004, .home = "/home/dave"};
const Account kRoot{.name = "root", .uid = 0, .gid = 0, .home = "/root"};
// A system account, outside the ordinary range.
const Account kDaemon{.name = "daemon", .uid = 1, .gid = 1, .home = "/usr/sbin"};

class AccountRunTest : public testing::SandboxedTest {
 protected:
  void SetUp() override {
    SandboxedTest::SetUp();
    if (::geteuid() != 0)
      GTEST_SKIP() << "becoming other accounts needs root";
    fs::create_directories("/tmp/record");
    fs::permissions("/tmp/record", fs::perms::all);
    std::ofstream(record_).close();
    fs::permissions(record_, fs::perms::all);
    // The ids of the process at every removal, written down where every account may append.
    files_.beforeRemoval = [this](const std::string& path) {
      std::ifstream status("/proc/self/status");
      std::ofstream record(record_, std::ios::app);
      for (std::string line; std::getline(status, line);) {
        while (line.ends_with(' '))
          line.pop_back();
        if (line.starts_with("Uid:") || line.starts_with("Gid:") || line.starts_with("Groups:"))
          record << path << '\t' << line << '\n';
      }
    };

    installComponents(kAlice.home, kUserComponents);
    installComponents(kAlice.home + "/shared", kUserComponents);
    chownTree(kAlice.home, kAlice.uid, kAlice.gid);
    fs::create_directory_symlink(kAlice.home + "/shared", kBob.home);
    installComponents(kCarol.home, kUserComponents);
    chownTree(kCarol.home, kAlice.uid, kAlice.gid);
    installComponents(kRoot.home, kUserComponents);
  }
  void TearDown() override {
    fs::remove_all("/tmp/record");
    for (const auto& made :
         {kAlice.home, kBob.home, kCarol.home, kRoot.home + "/Library", kRoot.home + "/Documents"})
      fs::remove_all(made);
    SandboxedTest::TearDown();
  }

  AccountOutcome remove(const Account& account) {
    return run_.perform(account, kUserComponents, AccountWork::remove);
  }

  // The ids the record holds for removals below `folder`, each once.
  std::set<std::string> idsRecordedBelow(const std::string& folder) const {
    std::ifstream record(record_);
    std::set<std::string> ids;
    for (std::string line; std::getline(record, line);) {
      if (line.starts_with(folder + "/"))
        ids.insert(line.substr(line.find('\t') + 1));
    }
    return ids;
  }

  const std::string record_ = "/tmp/record/ids";
  ListedAccounts database_{{kRoot, kDaemon, kAlice, kBob, kCarol, kDave}};
  testing::RecordingFileManager files_;
  testing::FakeBridge bridge_;
  // Each child answers with the test's own file manager, whose record shows its ids.
  ForkedAccountProcess process_{
      [this](std::string_view request) { return answerAccountRequest(request, files_, bridge_); }};
  AccountRun run_{database_, process_, files_};
};

TEST_F(AccountRunTest, RemovesAnAccountsComponentsAsThatAccountAlone) {
  const AccountOutcome outcome = remove(kAlice);

  ASSERT_EQ(outcome.state, State::examined) << outcome.reason;
  ASSERT_EQ(outcome.components.size(), kUserComponents.size());
  for (const auto& component : outcome.components) {
    EXPECT_TRUE(component.found) << component.name;
    EXPECT_EQ(component.status, ItemStatus::removed()) << component.name;
  }
  EXPECT_FALSE(testing::entryExists(kAlice.home + "/Library/Application Support/Korvane Ulmstead"));
  EXPECT_FALSE(testing::entryExists(kAlice.home + "/Documents/[Korvane] Ulmstead"));
  // The child was Alice through and through while it removed: real, effective, saved and file
  // system ids, and her group alone.
  EXPECT_EQ(idsRecordedBelow(kAlice.home),
            (std::set<std::string>{"Uid:\t61001\t61001\t61001\t61001",
                                   "Gid:\t61001\t61001\t61001\t61001", "Groups:\t61001"}));
  EXPECT_TRUE(bridge_.sources.empty()) << "a home component went to the privileged batch";
}

TEST_F(AccountRunTest, RefusesHomesThatAreLinksOrBelongToSomeoneElseAndTouchesNothingOfThem) {
  const testing::TreeSnapshot before({kAlice.home, kCarol.home});

  const std::map<std::string, std::string> expected = {
      {"bob", "The home folder “/home/bob” is a link; nothing of it was touched"},
      {"carol", "The home folder “/home/carol” belongs to another user; nothing of it was touched"},
  };
  for (const Account& account : {kBob, kCarol}) {
    const AccountOutcome outcome = remove(account);
    EXPECT_EQ(outcome.state, State::refused) << account.name;
    EXPECT_EQ(outcome.reason, expected.at(account.name));
    EXPECT_TRUE(outcome.components.empty());
  }
  EXPECT_EQ(before.lost(), std::vector<std::string>{});
  EXPECT_EQ(idsRecordedBelow("/home"), std::set<std::string>{});
}

TEST_F(AccountRunTest, LeavesOutAnAccountWithoutAHomeFolder) {
  const AccountOutcome outcome = remove(kDave);
  EXPECT_EQ(outcome.state, State::leftOut);
  EXPECT_EQ(outcome.reason, "The home folder “/home/dave” does not exist");
}

TEST_F(AccountRunTest, ReportsWhatTheAccountItselfCouldNotRemove) {
  // A file that only root may take out of Alice's settings: the child, being Alice, cannot.
  const std::string guarded = kAlice.home +
                              "/Library/Application Support/Korvane Ulmstead/"
                              "Glintwave/root-only";
  testing::writeFile(guarded + "/keep");
  ASSERT_EQ(::chmod(guarded.c_str(), 0755), 0);

  const AccountOutcome outcome = remove(kAlice);

  ASSERT_EQ(outcome.state, State::examined) << outcome.reason;
  EXPECT_TRUE(outcome.components.front().status.isError());
  EXPECT_TRUE(testing::entryExists(guarded + "/keep"));
  EXPECT_EQ(outcome.components[1].status, ItemStatus::removed());
}

TEST_F(AccountRunTest, RootsOwnHomeIsRemovedAsRoot) {
  const AccountOutcome outcome = remove(kRoot);
  ASSERT_EQ(outcome.state, State::examined) << outcome.reason;
  for (const auto& component : outcome.components)
    EXPECT_EQ(component.status, ItemStatus::removed()) << component.name;
  EXPECT_EQ(idsRecordedBelow(kRoot.home).count("Uid:\t0\t0\t0\t0"), 1u);
}

TEST_F(AccountRunTest, ProbingChangesNothingAndMarksOnlyTheNamedComponents) {
  const testing::TreeSnapshot before({kAlice.home});
  const AccountOutcome outcome = run_.perform(kAlice, {"settings"}, AccountWork::probe);
  ASSERT_EQ(outcome.state, State::examined) << outcome.reason;
  std::map<std::string, bool> selected;
  for (const auto& component : outcome.components) {
    EXPECT_TRUE(component.found);
    EXPECT_EQ(component.status, ItemStatus::pending());
    selected[component.name] = component.selected;
  }
  EXPECT_EQ(selected, (std::map<std::string, bool>{
                          {"settings", true}, {"user-presets", false}, {"au-presets", false}}));
  EXPECT_EQ(before.lost(), std::vector<std::string>{});
}

TEST_F(AccountRunTest, AnAccountThatStallsFailsAtItsDeadlineAndTheRunGoesOn) {
  // Alice's child stops itself at its first removal, as Alice may stop her own processes.
  files_.beforeRemoval = [](const std::string& path) {
    if (path.starts_with(kAlice.home + "/"))
      ::raise(SIGSTOP);
  };
  AccountRun run(database_, process_, files_, std::chrono::seconds(2));

  const AccountOutcome stalled = run.perform(kAlice, kUserComponents, AccountWork::remove);
  EXPECT_EQ(stalled.state, State::failed);
  EXPECT_EQ(stalled.cause, AccountOutcome::Cause::timedOut);
  EXPECT_EQ(stalled.reason,
            "The removal as this account did not end within 2 seconds and was stopped; what "
            "became of its components is not known");
  EXPECT_TRUE(stalled.components.empty());

  const AccountOutcome next = run.perform(kRoot, kUserComponents, AccountWork::remove);
  ASSERT_EQ(next.state, State::examined) << next.reason;
  for (const auto& component : next.components)
    EXPECT_EQ(component.status, ItemStatus::removed()) << component.name;
}

TEST_F(AccountRunTest, AHomeSpelledWithExtraSlashesOrDotsIsThatFolder) {
  for (const char* spelling : {"/home/alice/", "/home/./alice/.", "//home//alice//"}) {
    installComponents(kAlice.home, kUserComponents);
    chownTree(kAlice.home, kAlice.uid, kAlice.gid);
    Account account = kAlice;
    account.home = spelling;

    const AccountOutcome outcome = remove(account);

    ASSERT_EQ(outcome.state, State::examined) << spelling << ": " << outcome.reason;
    EXPECT_EQ(outcome.account.home, kAlice.home);
    for (const auto& component : outcome.components)
      EXPECT_EQ(component.status, ItemStatus::removed()) << spelling << " " << component.name;
  }
}

TEST_F(AccountRunTest, AHomeSpelledWithDotDotIsRefusedUntouched) {
  const testing::TreeSnapshot before({kAlice.home, kCarol.home});
  Account account = kAlice;
  account.home = "/home/carol/../alice";

  const AccountOutcome outcome = remove(account);

  EXPECT_EQ(outcome.state, State::refused);
  EXPECT_EQ(outcome.cause, AccountOutcome::Cause::untrustedHome);
  EXPECT_EQ(outcome.reason,
            "The home folder “/home/carol/../alice” is spelled with “..”, which is not followed; "
            "nothing of it was touched");
  EXPECT_EQ(before.lost(), std::vector<std::string>{});
}

TEST(PlainHome, DropsWhatTheFileSystemWouldIgnoreAndRefusesDotDot) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> spellings = {
      {"/home/dave", "/home/dave"},
      {"/home/dave/", "/home/dave"},
      {"/home/./hank/.", "/home/hank"},
      {"//home///erin//", "/home/erin"},
      {"/", "/"},
      {"//.", "/"},
      {"/home/../etc", std::nullopt},
      {"/home/dave/..", std::nullopt},
      {"", ""},
      {"home/dave", "home/dave"},
  };
  for (const auto& [spelling, plain] : spellings)
    EXPECT_EQ(plainHome(spelling), plain) << spelling;
}

TEST(AccountChoice, TakesTheOrdinaryAccountsAndRootOrTheNamedOnes) {
  const ListedAccounts database({kRoot, kDaemon, kAlice, kBob});
  ForkedAccountProcess process;
  PosixFileManager files;
  const AccountRun run(database, process, files);

  const auto names = [](const std::vector<Account>& accounts) {
    std::vector<std::string> list;
    for (const auto& account : accounts)
      list.push_back(account.name);
    return list;
  };
  const auto every = run.choose({.kind = AccountChoice::Kind::every});
  ASSERT_TRUE(every);
  EXPECT_EQ(names(every->accounts), (std::vector<std::string>{"root", "alice", "bob"}));
  EXPECT_TRUE(every->unknownNames.empty());

  // A named account counts whatever its id; a name given twice counts once.
  const auto named = run.choose(
      {.kind = AccountChoice::Kind::named, .names = {"daemon", "bob", "nobody-here", "daemon"}});
  ASSERT_TRUE(named);
  EXPECT_EQ(names(named->accounts), (std::vector<std::string>{"daemon", "bob"}));
  EXPECT_EQ(named->unknownNames, std::vector<std::string>{"nobody-here"});
}

TEST(AccountOutcomes, TravelWholeOrNotAtAll) {
  const std::vector<ComponentOutcome> outcomes = {
      {"settings", true, true, ItemStatus::removed(), 12288, 12288},
      {"user-presets", true, false, ItemStatus::skipped(), UINT64_MAX, 0},
      {"au-presets", true, true,
       ItemStatus::error("rm: cannot remove '/home/a:b/1:2'\nsecond line\t\x01 \xff")},
      {"au-presets", true, true, ItemStatus::error(ItemStatus::Reason::notFullyRemoved)},
  };
  const std::string bytes = encodeOutcomes(outcomes);
  EXPECT_EQ(decodeOutcomes(bytes), outcomes);
  EXPECT_EQ(decodeOutcomes(encodeOutcomes({})), std::vector<ComponentOutcome>{});

  // An answer cut anywhere, or with anything after its end, is no answer.
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_EQ(decodeOutcomes(bytes.substr(0, size)), std::nullopt) << size;
  EXPECT_EQ(decodeOutcomes(bytes + "x"), std::nullopt);
  std::string flipped = bytes;
  flipped.replace(flipped.find("removed"), 7, "deleted");
  EXPECT_EQ(decodeOutcomes(flipped), std::nullopt);
  // A size is a number of bytes or nothing at all.
  std::string notANumber = bytes;
  notANumber.replace(notANumber.find("5:12288"), 7, "5:1228x");
  EXPECT_EQ(decodeOutcomes(notANumber), std::nullopt);
}

// Every reason crosses the child's pipe by its name and comes back as it was sent, words and all.
// The walk goes one past the last reason, which must have no name: a reason added after it that
// did not take its place as the last fails here, where the child's answers that carry it would
// otherwise be unreadable and their accounts reported failed after their removal ran.
TEST(AccountOutcomes, EveryReasonTravelsByItsName) {
  const int last = static_cast<int>(kLastFailureReason);
  const std::string_view noName = reasonName(static_cast<ItemStatus::Reason>(-1));
  for (int number = 0; number <= last + 1; ++number) {
    const auto reason = static_cast<ItemStatus::Reason>(number);
    if (number > last) {
      EXPECT_EQ(reasonName(reason), noName)
          << "reason " << number << " lies after kLastFailureReason";
      continue;
    }
    const std::string name(reasonName(reason));
    ASSERT_NE(name, noName) << number;
    const std::vector<ComponentOutcome> outcomes = {
        {"settings", true, true, ItemStatus::error(reason, "words of " + name)}};
    const std::string bytes = encodeOutcomes(outcomes);
    EXPECT_NE(bytes.find(std::to_string(name.size()) + ":" + name), std::string::npos) << bytes;
    EXPECT_EQ(decodeOutcomes(bytes), outcomes) << name;
  }
}

// A reason that no reason is called, the enum's number included, makes the answer unreadable.
TEST(AccountOutcomes, AnUnknownReasonIsNoAnswer) {
  const auto sent = ItemStatus::Reason::notFullyRemoved;
  const std::string bytes = encodeOutcomes({{"settings", true, true, ItemStatus::error(sent)}});
  const std::string name(reasonName(sent));
  const std::string field = std::to_string(name.size()) + ":" + name;
  ASSERT_NE(bytes.find(field), std::string::npos) << bytes;
  for (const std::string& other :
       {std::to_string(static_cast<int>(sent)), std::string("Not-Fully-Removed"),
        std::string("not-fully-removed "), std::string("failed"), std::string()}) {
    std::string changed = bytes;
    changed.replace(changed.find(field), field.size(), std::to_string(other.size()) + ":" + other);
    EXPECT_EQ(decodeOutcomes(changed), std::nullopt) << other;
  }
}

// A child that is sent a request cut short, or with anything after its end, looks at nothing and
// gives no answer, so that its account fails rather than passing for one with nothing installed.
TEST(AccountRequests, OnlyAWholeRequestIsDone) {
  const testing::TempDir dir;
  const std::string home = dir / "home";
  installComponents(home, kUserComponents);
  testing::RecordingFileManager files;
  testing::FakeBridge bridge;

  const std::string request = encodeAccountRequest(home, {"settings"}, AccountWork::probe);
  for (const std::string& broken :
       {request.substr(0, request.size() - 1), request + "x", std::string(),
        encodeAccountRequest(home, {"settings"}, AccountWork::probe)
            .replace(request.find("probe"), 5, "erase")}) {
    EXPECT_EQ(decodeOutcomes(answerAccountRequest(broken, files, bridge)), std::nullopt) << broken;
  }
  EXPECT_EQ(files.existenceQueries, std::vector<std::string>{});

  const auto outcomes = decodeOutcomes(answerAccountRequest(request, files, bridge));
  ASSERT_TRUE(outcomes);
  ASSERT_EQ(outcomes->size(), kUserComponents.size());
  for (const auto& outcome : *outcomes) {
    EXPECT_TRUE(outcome.found) << outcome.name;
    EXPECT_EQ(outcome.selected, outcome.name == "settings") << outcome.name;
  }
}

}  // namespace
}  // namespace glintwave
