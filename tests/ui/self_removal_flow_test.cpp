#include "ui/self_removal_flow.h"

#include <gtest/gtest.h>

#include <QThread>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "widget_testing.h"
#include "window_fixture.h"

namespace glintwave {
namespace {

using testing::settle;

// The program's last step after a run without failures, with services that only record: the
// moves to the Trash wait for the test to answer them.
class SelfRemovalFlowTest : public testing::WindowFixture {
 protected:
  void TearDown() override {
    flow_.reset();
    WindowFixture::TearDown();
  }

  SelfRemovalFlow& flowAfterACleanRun() {
    flow_.reset();
    terminations = 0;
    recycleRequests.clear();
    UninstallModel& model = modelWith({"settings"});
    model.runUninstall();
    flow_.emplace(model, recorders());
    announcements_ = 0;
    subscription_ = flow_->changes().subscribe([this] { ++announcements_; });
    return *flow_;
  }

  // Answers the move asked for by that press from a thread of the platform's own, as the Trash
  // does, and lets the main thread hear of it.
  void answer(std::size_t press, const std::optional<SelfRemovalFailure>& failure) {
    std::thread(recycleRequests.at(press), failure).join();
    settle();
  }

  std::optional<SelfRemovalFlow> flow_;
  int announcements_ = 0;
  Subscription subscription_;
};

// "Close" pressed twice asks twice for the same file, and the answers may come in any order: one
// move that succeeds ends the program, and the failure is told only when every move failed, once,
// with the reason of the first that failed.
TEST_F(SelfRemovalFlowTest, EndsOnAnySuccessAndTellsTheFirstFailureOnlyWhenEveryMoveFailed) {
  const SelfRemovalFailure refused{"/opt/my tools/glintwave-uninstaller",
                                   "Trashing on system internal mounts is not supported"};
  const SelfRemovalFailure gone{"/opt/my tools/glintwave-uninstaller", "No such file or directory"};
  struct Case {
    const char* name;
    // The answers, in the order the presses asked for them.
    std::vector<std::optional<SelfRemovalFailure>> answers;
    std::optional<std::string> toldReason;
    int terminations;
  };
  const Case cases[] = {
      {"one press whose move succeeds", {std::nullopt}, std::nullopt, 1},
      {"one press whose move fails", {refused}, refused.reason, 0},
      {"two presses that both fail", {refused, gone}, refused.reason, 0},
      {"the second move succeeds after the first failed", {refused, std::nullopt}, std::nullopt, 1},
      {"the first move succeeds, the second finds nothing left",
       {std::nullopt, gone},
       std::nullopt,
       1},
      {"two moves that both succeed", {std::nullopt, std::nullopt}, std::nullopt, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelfRemovalFlow& flow = flowAfterACleanRun();
    ASSERT_TRUE(flow.movesItselfToTrash());
    for (std::size_t press = 0; press < c.answers.size(); ++press)
      flow.close();
    ASSERT_EQ(recycleRequests.size(), c.answers.size()) << "each press asks once";
    EXPECT_EQ(terminations, 0) << "nothing ends before an answer";

    for (std::size_t press = 0; press < c.answers.size(); ++press) {
      answer(press, c.answers[press]);
      if (press + 1 < c.answers.size()) {
        EXPECT_FALSE(flow.failure()) << "nothing is told while a move is pending";
        EXPECT_EQ(announcements_, 0);
      }
    }
    EXPECT_EQ(terminations, c.terminations);
    EXPECT_EQ(terminationThreads, std::set<QThread*>{QThread::currentThread()});
    if (!c.toldReason) {
      EXPECT_FALSE(flow.failure());
      EXPECT_EQ(announcements_, 0);
      continue;
    }
    ASSERT_TRUE(flow.failure());
    EXPECT_EQ(flow.failure()->reason, *c.toldReason);
    EXPECT_EQ(flow.failure()->path, refused.path);
    EXPECT_EQ(announcements_, 1) << "the view hears once that there is a failure to tell";

    flow.failureAcknowledged();
    EXPECT_EQ(terminations, 1) << "the program ends once the failure has been read";
  }
}

// A failure told stays the one told: an answer that comes after it changes nothing but ends the
// program when it is a success, as the program is in the Trash after all.
TEST_F(SelfRemovalFlowTest, AnAnswerAfterTheFailureWasToldKeepsIt) {
  const SelfRemovalFailure refused{"/opt/glintwave-uninstaller", "Permission denied"};
  SelfRemovalFlow& flow = flowAfterACleanRun();
  flow.close();
  answer(0, refused);
  ASSERT_TRUE(flow.failure());

  flow.close();
  answer(1, SelfRemovalFailure{"/opt/glintwave-uninstaller", "No such file or directory"});
  ASSERT_TRUE(flow.failure());
  EXPECT_EQ(flow.failure()->reason, "Permission denied");
  EXPECT_EQ(announcements_, 1);
  EXPECT_EQ(terminations, 0);

  flow.close();
  answer(2, std::nullopt);
  EXPECT_EQ(terminations, 1);
}

// The Trash may answer after the window, and its flow, are gone: the answer is dropped.
TEST_F(SelfRemovalFlowTest, AnAnswerThatComesAfterTheFlowIsGoneIsDropped) {
  for (const auto& late : {std::optional<SelfRemovalFailure>(),
                           std::optional<SelfRemovalFailure>({"/opt/g", "Permission denied"})}) {
    SCOPED_TRACE(late ? "a failure" : "a success");
    flowAfterACleanRun().close();
    flow_.reset();
    answer(0, late);
    EXPECT_EQ(terminations, 0);
  }
}

}  // namespace
}  // namespace glintwave
