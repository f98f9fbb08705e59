/*
 * Puts a ConfirmationFlow through one request and at most one answer, three times from a table.
 * Each round takes a model for its installed components, empties the fixture's records of scripts
 * and removals, and subscribes to the flow's changes. Stage and run flag are then checked twice,
 * after the press and after the answer, so that a run started too early is told apart from one
 * started by the answer.
 */
#include "ui/confirmation_flow.h"

#include <gtest/gtest.h>

#include <optional>

#include "window_fixture.h"

namespace glintwave {
namespace {

using testing::kAllComponents;

class ConfirmationFlowTest : public testing::WindowFixture {};

// "Uninstall" asks only while something is selected, and only a yes runs the removal, once.
TEST_F(ConfirmationFlowTest, AsksWhenSomethingIsSelectedAndRunsOnlyOnAYes) {
  using Stage = ConfirmationFlow::Stage;
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    void (*answer)(ConfirmationFlow&);
    bool asks;
    bool runs;
  };
  const Case cases[] = {
      // The presets are not ticked at the start, so nothing is selected.
      {"nothing selected", {"user-presets"}, nullptr, false, false},
      {"confirmed", kAllComponents, [](ConfirmationFlow& flow) { flow.confirm(); }, true, true},
      {"cancelled", kAllComponents, [](ConfirmationFlow& flow) { flow.cancel(); }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UninstallModel& model = modelWith(c.installed);
    // Both records belong to the fixture and outlast a round: what the confirmed round leaves
    // there would be counted against the cancelled one.
    bridge.sources.clear();
    files.removals.clear();
    ConfirmationFlow flow(model);
    int announcements = 0;
    const Subscription subscription = flow.changes().subscribe([&] { ++announcements; });

    flow.requestRemoval();
    EXPECT_EQ(flow.stage(), c.asks ? Stage::confirming : Stage::idle);
    EXPECT_EQ(announcements > 0, c.asks) << "the view hears of the question";
    EXPECT_FALSE(model.didRun()) << "the press alone runs nothing";
    // A null answer goes with the round that opens no question; the checks below then read the
    // state the press left.
    if (c.answer != nullptr)
      c.answer(flow);

    EXPECT_EQ(flow.stage(), Stage::idle) << "the question is over";
    EXPECT_EQ(model.didRun(), c.runs);
    EXPECT_EQ(bridge.sources.size(), c.runs ? 1u : 0u) << "one privileged batch, or none";
    EXPECT_EQ(files.removals.empty(), !c.runs);
  }
}

}  // namespace
}  // namespace glintwave
