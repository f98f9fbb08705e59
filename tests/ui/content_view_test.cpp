/*
 * Clicks, ticks and types into the window's content over a sandboxed installation, and compares
 * what it shows with the model, the disk and the recorded requests. A test builds a model, shows
 * the view and acts on it, with settle() between an action and those checks that depend on the
 * event loop. Table tests end each round with startOver() before the next model is built. Trash
 * requests and terminations are recorded in fixture fields shared by the rounds of a test, so the
 * rounds that count them reset them first.
 */
#include "ui/content_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "support/fakes.h"
#include "support/files.h"
#include "support/install.h"
#include "support/sandbox.h"
#include "ui/confirmation_alert.h"
#include "ui/divider.h"
#include "ui/row_view.h"
#include "ui/status_badge.h"
#include "widget_testing.h"
#include "window_fixture.h"

// The logo is a compiled-in resource; these switch it off and on again, as if the program had
// been built without it.
void removeLogoResource() {
  // Qt's resource macros declare the resource's functions at the place of use, so they have to
  // stand in functions outside any namespace; within glintwave the declared names would not match
  // the generated ones and linking would fail.
  Q_CLEANUP_RESOURCE(resources);
}
void restoreLogoResource() {
  Q_INIT_RESOURCE(resources);
}

namespace glintwave {
namespace {

namespace fs = std::filesystem;
using testing::item;
using testing::kAllComponents;
using testing::kSystemComponents;
using testing::perComponent;
using testing::sandboxHome;
using testing::settle;

// The window's content over the sandbox, with the checks that only these tests need.
class ContentViewTest : public testing::WindowFixture {
 protected:
  QPushButton& button(const char* name) const { return child<QPushButton>(name); }

  // The name must belong to a row that is on show and has a tick box: findChild() gives null when
  // it finds nothing, and the result is dereferenced at once.
  QCheckBox& tickBoxOf(std::string_view name) const {
    return *rowOf(name).findChild<QCheckBox*>("tickBox");
  }
  // One flag per item in the model's order. It reads the model and not the tick boxes, so a
  // comparison after a click tells whether the click reached the model, and two snapshots can be
  // compared directly.
  std::vector<bool> selection() const {
    std::vector<bool> selected;
    for (const auto& item : model_->items())
      selected.push_back(item->selected());
    return selected;
  }

  // Works only while the click can lead to an alert: with "Uninstall" disabled none is presented,
  // and unless the view still holds an earlier one, alert() throws.
  ConfirmationAlert& openAlert() {
    QTest::mouseClick(&button("uninstall"), Qt::LeftButton);
    settle();
    return alert();
  }

  // The throw turns a missing alert into a failed test with a message, where a null reference
  // would bring down the whole test program. The alert returned may be a dismissed one; use
  // alertShown() to ask whether it is on screen.
  ConfirmationAlert& alert() const {
    if (view_->confirmationAlert() == nullptr)
      throw std::runtime_error("no alert was presented");
    return *view_->confirmationAlert();
  }
  // The view can go on holding an alert after it was dismissed, so a pointer that is not null does
  // not yet mean that the question is open.
  bool alertShown() const {
    return view_->confirmationAlert() != nullptr && view_->confirmationAlert()->isVisible();
  }
};

// Before a run the footer offers "Quit" and "Uninstall"; after it "Close" takes their place,
// joined by the self-removal note if no removal failed. With nothing found, the note replaces the
// list and "Select All" goes, while "Uninstall" stays visible but disabled.
TEST_F(ContentViewTest, ShowsOneStateForEachStageOfTheModel) {
  // The defaulted comparison takes in all seven flags, so a widget that shows at the wrong stage
  // fails the round even when the expected ones are there too.
  struct Visible {
    bool list, notFound, selectAll, quit, uninstall, selfRemovalNote, close;
    bool operator==(const Visible&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    bool run;
    std::set<std::string> failing;
    Visible visible;
    bool uninstallEnabled;
  };
  const std::string settings = settingsPath();
  const Case cases[] = {
      {"nothing found", {}, false, {}, {false, true, false, true, true, false, false}, false},
      {"ready", kAllComponents, false, {}, {true, false, true, true, true, false, false}, true},
      {"finished", kAllComponents, true, {}, {true, false, false, false, false, true, true}, true},
      {"finished with a failure",
       kAllComponents,
       true,
       {settings},
       {true, false, false, false, false, false, true},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in each round, also when empty, so that a refused removal does not carry over into
    // a round that expects a clean run.
    files.failingRemovals = c.failing;
    auto& model = buildModel(c.installed);
    showView();
    if (c.run)
      model.runUninstall();
    settle();

    const Visible visible{child("itemList").isVisible(),   child("notFoundNote").isVisible(),
                          button("selectAll").isVisible(), button("quit").isVisible(),
                          button("uninstall").isVisible(), child("selfRemovalNote").isVisible(),
                          button("close").isVisible()};
    EXPECT_EQ(visible, c.visible);
    // The last column counts only while the button shows; in the two finished rounds its value is
    // not looked at.
    if (c.visible.uninstall) {
      EXPECT_EQ(button("uninstall").isEnabled(), c.uninstallEnabled);
    }
    const auto& note = child<QLabel>("notFoundText");
    EXPECT_EQ(note.text(), "Glintwave was not found on this system.");
    if (c.visible.notFound) {
      EXPECT_EQ(child("notFoundNote").height(), 40 + note.height() + 40) << "padded by 40";
      EXPECT_EQ(note.width(), ContentView::kWidth) << "the note takes the full width";
      EXPECT_EQ(note.alignment(), Qt::AlignCenter);
    }
    EXPECT_EQ(child<QLabel>("selfRemovalNote").text(),
              "This uninstaller will move itself to the Trash.");
    EXPECT_EQ(button("quit").text(), "Quit");
    EXPECT_EQ(button("uninstall").text(), "Uninstall");
    EXPECT_EQ(button("close").text(), "Close");
    EXPECT_EQ(view_->width(), ContentView::kWidth);
    for (RowView* row : rows()) {
      // A row can be ticked only if its component was found and no run has taken place; after a
      // run every box is locked, whatever the outcome.
      EXPECT_EQ(row->findChild<QCheckBox*>("tickBox")->isEnabled(), row->item().found() && !c.run);
    }
    startOver();
  }
}

// The two components left out of the installation keep the label honest: it must read "Deselect
// All" once the installed ones are ticked, although two rows remain unticked.
TEST_F(ContentViewTest, SelectAllAndUninstallFollowTheButtonAndSingleTicks) {
  auto& model = buildModel(testing::componentsBut({"user-presets", "au-presets"}));
  showView();
  auto& selectAll = button("selectAll");
  auto& uninstall = button("uninstall");
  EXPECT_EQ(selectAll.text(), "Deselect All");
  EXPECT_TRUE(uninstall.isEnabled());

  QTest::mouseClick(&tickBoxOf("vst3"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(item(model, "vst3").selected());
  EXPECT_EQ(selectAll.text(), "Select All") << "one unticked row is enough";
  EXPECT_TRUE(uninstall.isEnabled());

  QTest::mouseClick(&selectAll, Qt::LeftButton);
  settle();
  // The named components get the first value and the others the second: here false for the two
  // that are not installed, true for the rest. "Select All" must pass over rows that have nothing
  // to remove.
  EXPECT_EQ(selection(), perComponent({"user-presets", "au-presets"}, false, true));
  EXPECT_EQ(selectAll.text(), "Deselect All");

  QTest::mouseClick(&selectAll, Qt::LeftButton);
  settle();
  EXPECT_FALSE(model.anythingSelected());
  EXPECT_EQ(selectAll.text(), "Select All");
  EXPECT_FALSE(uninstall.isEnabled());

  QTest::mouseClick(&tickBoxOf("factory-presets"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(uninstall.isEnabled()) << "a single tick enables the removal";
  EXPECT_EQ(selectAll.text(), "Select All");
}

TEST_F(ContentViewTest, ListHasOneDividerBetweenEachPairOfRows) {
  buildModel(kAllComponents);
  showView();
  const QLayout& list = *child("listContent").layout();
  std::vector<std::string> kinds;
  for (int index = 0; index < list.count(); ++index) {
    // Spacers and nested layouts have no widget, so the pointer is null for them; dynamic_cast
    // passes the null on and they are recorded as "other", which fails the comparison just as a
    // foreign widget does.
    const QWidget* widget = list.itemAt(index)->widget();
    kinds.push_back(dynamic_cast<const RowView*>(widget)   ? "row"
                    : dynamic_cast<const Divider*>(widget) ? "divider"
                                                           : "other");
  }
  // A divider goes in front of each row but the first, so n rows take n - 1 of them: three rows
  // would give row, divider, row, divider, row. A divider at either end or two in a run would show
  // up as a mismatch.
  std::vector<std::string> expected;
  for (std::size_t row = 0; row < kAllComponents.size(); ++row) {
    if (row > 0)
      expected.push_back("divider");
    expected.push_back("row");
  }
  EXPECT_EQ(kinds, expected);
}

TEST_F(ContentViewTest, ListGrowsWithItsRowsUpToItsMaximumAndThenScrolls) {
  const QFont platformFont = QApplication::font();
  // The normal size leads into the branch where the rows fit, 2.5 times that size into the one
  // where they scroll. The font is set before the view is built, so the rows are measured with it.
  for (const double scale : {1.0, 2.5}) {
    SCOPED_TRACE(scale);
    QFont font = platformFont;
    font.setPointSizeF(platformFont.pointSizeF() * scale);
    QApplication::setFont(font);
    buildModel(kAllComponents);
    showView();
    const auto& list = child<QScrollArea>("itemList");
    // The hint is the height the rows ask for, not the height they were given, so it still tells
    // their need when the list is cut off at its maximum.
    const int rowsHeight = list.widget()->sizeHint().height();
    if (rowsHeight <= ContentView::kListMaximumHeight) {
      EXPECT_EQ(list.height(), rowsHeight);
      EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
    } else {
      EXPECT_EQ(list.height(), ContentView::kListMaximumHeight);
      EXPECT_GT(list.verticalScrollBar()->maximum(), 0) << "the rows scroll inside the list";
    }
    // Keeps the two branches above from being satisfied by one and the same case: if the larger
    // font no longer overflowed the list, scrolling would go untested without this check.
    EXPECT_EQ(rowsHeight > ContentView::kListMaximumHeight, scale > 1.0)
        << "the larger font must make the rows need more room than the list may take";
    startOver();
  }
  // The application font is shared by the whole process; left at 2.5 times its size, it would
  // change the measurements of the tests that run later.
  QApplication::setFont(platformFont);
}

// The installed user presets never appear in the message because they start unticked. In the first
// case the one ticked component is absent, so the alert has its heading and no entries. That tick
// still enables "Uninstall": the button goes by the selection, the message by what is both
// selected and installed.
TEST_F(ContentViewTest, AlertListsExactlyWhatTheRunWillTake) {
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    // Selected although not installed: the alert must leave it out.
    std::string selectedButAbsent;
    std::string message;
  };
  const Case cases[] = {
      {"nothing kept", {"user-presets"}, "vst3", "The following will be removed:\n\n"},
      {"one kept",
       {"vst3", "user-presets"},
       "au",
       "The following will be removed:\n\n\u2022 VST3 plug-in"},
      {"three kept",
       {"vst3", "aax", "settings", "user-presets"},
       "factory-presets",
       "The following will be removed:\n\n\u2022 VST3 plug-in\n\u2022 AAX plug-in\n"
       "\u2022 Settings & license"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& model = buildModel(c.installed);
    item(model, c.selectedButAbsent).setSelected(true);
    showView();
    ASSERT_TRUE(button("uninstall").isEnabled());

    auto& alert = openAlert();
    ASSERT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.message().toStdString(), c.message);
    EXPECT_EQ(alert.findChild<QLabel*>("title")->text(), "Uninstall Glintwave?");
    EXPECT_EQ(alert.uninstallButton()->text(), "Uninstall");
    EXPECT_TRUE(alert.cancelButton()->isDefault()) << "the safe button answers Return";
    EXPECT_FALSE(alert.uninstallButton()->isDefault());
    alert.reject();
    startOver();
  }
}

// Return is among the ways to dismiss because it lands on the default button, which is Cancel.
// Opening the alert a second time shows that the first question was really closed and does not
// block the next.
TEST_F(ContentViewTest, DismissingTheAlertChangesNothing) {
  struct Case {
    const char* name;
    void (*dismiss)(ConfirmationAlert&);
  };
  const Case cases[] = {
      {"Cancel", [](ConfirmationAlert& a) { QTest::mouseClick(a.cancelButton(), Qt::LeftButton); }},
      {"Escape", [](ConfirmationAlert& a) { QTest::keyClick(&a, Qt::Key_Escape); }},
      {"Return", [](ConfirmationAlert& a) { QTest::keyClick(&a, Qt::Key_Return); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& model = buildModel(kAllComponents);
    showView();
    // Taken before the alert opens, so the later comparison holds for whatever the model ticks at
    // the start.
    const auto before = selection();

    c.dismiss(openAlert());
    settle();

    EXPECT_FALSE(alertShown());
    EXPECT_EQ(selection(), before);
    EXPECT_FALSE(model.didRun());
    EXPECT_TRUE(bridge.sources.empty());
    EXPECT_TRUE(files.removals.empty());
    EXPECT_TRUE(button("uninstall").isVisible());
    EXPECT_TRUE(button("uninstall").isEnabled());
    EXPECT_TRUE(openAlert().isVisible()) << "the alert can be opened again";
    alert().reject();
    startOver();
  }
}

TEST_F(ContentViewTest, ConfirmingRunsOnceAndShowsTheOutcome) {
  auto& model = buildModel(kAllComponents);
  showView();
  QTest::keyClick(view_.get(), Qt::Key_Return);
  settle();
  ASSERT_TRUE(alertShown()) << "Return presses Uninstall";
  // This reference is used again after the answer, so the test relies on the view keeping the
  // alert object alive past its dismissal.
  auto& alert = this->alert();

  QTest::mouseClick(alert.uninstallButton(), Qt::LeftButton);
  settle();

  EXPECT_FALSE(alert.isVisible());
  EXPECT_EQ(bridge.sources.size(), 1u) << "one privileged batch";
  EXPECT_TRUE(model.didRun());
  EXPECT_TRUE(button("close").isVisible());
  EXPECT_FALSE(button("uninstall").isVisible());
  std::vector<std::string> badges;
  for (RowView* row : rows()) {
    badges.push_back(row->findChild<StatusBadge*>("badge")->text().toStdString());
  }
  const std::vector<std::string> untickedAtStart = {"user-presets", "au-presets"};
  EXPECT_EQ(badges, perComponent(untickedAtStart, std::string("Skipped"), std::string("Removed")));
  // The badges could claim a removal that never took place, so the disk is checked too. Only the
  // two components unticked at the start may still have their first path.
  for (const auto& component : model.items()) {
    const bool kept =
        std::ranges::find(untickedAtStart, component->name()) != untickedAtStart.end();
    EXPECT_EQ(fs::exists(component->paths().front()), kept) << component->name();
  }
  // Qt stacks override cursors, and this is null only when each one set has been restored. A run
  // that set the busy cursor twice and restored it once would fail here.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
}

TEST_F(ContentViewTest, ReturnPressesUninstallOnlyWhileItIsEnabled) {
  // The user presets start unticked, so with nothing else installed the window opens with an empty
  // selection and a disabled button.
  buildModel({"user-presets"});
  showView();
  ASSERT_FALSE(button("uninstall").isEnabled());
  QTest::keyClick(view_.get(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(alertShown());

  QTest::mouseClick(&tickBoxOf("user-presets"), Qt::LeftButton);
  settle();
  // Qt reports the keypad's Enter as a key of its own, apart from Return, so one working does not
  // prove the other.
  QTest::keyClick(view_.get(), Qt::Key_Enter);
  settle();
  EXPECT_TRUE(alertShown());
  alert().reject();
  settle();

  // The last tick goes and Return follows before the window has redrawn: the model decides.
  QTest::mouseClick(&tickBoxOf("user-presets"), Qt::LeftButton);
  // A settle() before this key would let the button turn disabled first, and the key would be
  // stopped there without reaching the model's check.
  QTest::keyClick(view_.get(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(alertShown());
}

// A copy that the package manager installed is the package's to remove: after a clean run it
// behaves as after a run with failures.
TEST_F(ContentViewTest, CloseMovesTheProgramToTheTrashOnlyAfterACleanRunOfACopyTheUserPlaced) {
  const std::string settings = settingsPath();
  struct Case {
    const char* name;
    std::set<std::string> failing;
    SelfRemoval selfRemoval;
    bool note;
    std::size_t recycleRequests;
    // What the press brings about by itself: 1 where nothing is moved, 0 where the program first
    // waits for the answer about the Trash. Each round ends at 1 in total.
    int terminationsAtOnce;
  };
  const Case cases[] = {
      {"no failures", {}, SelfRemoval::movesToTrash, true, 1, 0},
      {"a failure", {settings}, SelfRemoval::movesToTrash, false, 0, 1},
      {"no failures, installed by the package manager",
       {},
       SelfRemoval::leftToPackageManager,
       false,
       0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    terminations = 0;
    recycleRequests.clear();
    terminationThreads.clear();
    files.failingRemovals = c.failing;
    selfRemoval = c.selfRemoval;
    auto& model = buildModel(kAllComponents);
    showView();
    model.runUninstall();
    settle();
    EXPECT_EQ(child("selfRemovalNote").isVisible(), c.note);
    EXPECT_TRUE(button("close").isVisible());

    QTest::keyClick(view_.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(recycleRequests.size(), c.recycleRequests);
    EXPECT_EQ(terminations, c.terminationsAtOnce);

    // The platform answers on a thread of its own; the program ends on the main thread.
    for (auto& completion : recycleRequests)
      std::thread(completion, std::nullopt).join();
    // After join() the completion has returned, so a termination called straight from the
    // answering thread would already be counted. With a move pending the count is still 0 here and
    // becomes 1 after settle(); in the other rounds there was no request to answer and it stays at
    // 1.
    EXPECT_EQ(terminations, c.terminationsAtOnce) << "the termination waits for the event loop";
    settle();
    EXPECT_EQ(terminations, 1);
    // Holds the threads on which a termination was asked for. Comparing the whole set also rules
    // out an additional call from the answering thread.
    EXPECT_EQ(terminationThreads, std::set<QThread*>{QThread::currentThread()});
    EXPECT_TRUE(button("close").isEnabled()) << "the window stays as it is";
    startOver();
  }
}

// A run that fails in every way a row can fail: a user-level removal refused, a user-level entry
// that comes back, and a privileged batch that fails for two of its four components only.
TEST_F(ContentViewTest, FinishedRunWithFailuresShowsEachReasonOnItsRowAndCloseMovesNothing) {
  const std::string settings = settingsPath();
  const std::string userPresets = pathOf("user-presets");
  // The rows show the first line of the failing command's words, as they are.
  const std::string scriptError =
      "rm: cannot remove '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3/Contents': \"quoted\" & "
      "<b>not markup</b>";
  files.failingRemovals = {settings};
  files.resurrectedRemovals = {userPresets};
  auto& model = buildModel(kAllComponents);
  // This component starts unticked; without the tick its row would read "Skipped" and the entry
  // that comes back would never be tried.
  item(model, "user-presets").setSelected(true);
  bridge.answer = {
      .compiled = true,
      .error = ScriptErrorReport{.number = 1, .message = scriptError + "\nrm: a second line"}};
  // The script got as far as the Audio Unit and the factory presets.
  bridge.effect = [&model] {
    // The batch reports a single error for all its components, so each row's outcome depends on
    // whether its path is gone. These two paths are, and their rows read "Removed"; the VST3 and
    // AAX paths remain, and their rows carry the error.
    fs::remove_all(item(model, "au").paths().front());
    fs::remove_all(item(model, "factory-presets").paths().front());
  };
  showView();
  QTest::keyClick(view_.get(), Qt::Key_Return);
  settle();
  QTest::mouseClick(alert().uninstallButton(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(model.didRun());

  // A row shows its badge's text and, as the tool-tip, the document Qt makes of the tool-tip text.
  struct Shown {
    std::string badge, reason;
    bool operator==(const Shown&) const = default;
  };
  // Reads a tool-tip by Qt's own rule, under which text that looks like markup is taken as HTML. A
  // reason handed over unescaped would lose its bold tags here and no longer equal the script's
  // words; an escaped one comes back with quotes, ampersand and angle brackets intact.
  const auto reasonShownBy = [](const QString& toolTip) {
    QTextDocument document;
    Qt::mightBeRichText(toolTip) ? document.setHtml(toolTip) : document.setPlainText(toolTip);
    return document.toPlainText().toStdString();
  };
  const std::string injected = "injected failure for " + settings;
  const std::map<std::string, Shown> expected = {
      {"vst3", {"Failed", scriptError}},
      {"au", {"Removed", ""}},
      {"aax", {"Failed", scriptError}},
      {"factory-presets", {"Removed", ""}},
      {"settings", {"Failed", injected}},
      {"user-presets", {"Failed", "Could not be fully removed"}},
      {"au-presets", {"Skipped", ""}},  // never ticked
  };
  std::vector<Shown> shown;
  for (RowView* row : rows()) {
    auto* badge = row->findChild<StatusBadge*>("badge");
    const QString toolTip = badge->toolTip();
    shown.push_back({badge->text().toStdString(), reasonShownBy(toolTip)});
    if (badge->text() != "Failed")
      continue;
    // Hovering over the word "Failed" shows the badge's tool-tip, as the pointer would.
    const QPoint centre = badge->rect().center();
    // The event takes the position twice, relative to the badge and on the screen. sendEvent()
    // delivers it before returning, so the tool-tip can be checked on the next line without
    // settling.
    QHelpEvent hover(QEvent::ToolTip, centre, badge->mapToGlobal(centre));
    QApplication::sendEvent(badge, &hover);
    EXPECT_TRUE(QToolTip::isVisible()) << row->item().title();
    EXPECT_EQ(QToolTip::text(), toolTip) << row->item().title();
    QToolTip::hideText();
  }
  // The empty Shown is the fallback for a component without an entry in the map. No row here has
  // an empty badge, so a component added later needs an entry of its own.
  EXPECT_EQ(shown, perComponent(expected, Shown{}));
  EXPECT_TRUE(model.hadFailures());
  EXPECT_FALSE(child("selfRemovalNote").isVisible());
  for (const auto& name : {"vst3", "aax", "settings", "user-presets"})
    EXPECT_TRUE(fs::exists(item(model, name).paths().front())) << name;

  // "Close" ends the program at once, each time it is pressed before the program has gone.
  ASSERT_TRUE(button("close").isVisible());
  // The offscreen platform leaves no window active once a tool-tip has closed; a desktop gives
  // the activation back to the window the pointer rests on.
  view_->activateWindow();
  settle();
  ASSERT_EQ(QApplication::activeWindow(), view_.get());
  // Checked without a settle(): as nothing is to be moved, the key press itself asks for the
  // termination. The fixture merely counts it, so the window lives on and the second press can
  // bring the count to 2.
  QTest::keyClick(view_.get(), Qt::Key_Return);
  EXPECT_EQ(terminations, 1);
  QTest::mouseClick(&button("close"), Qt::LeftButton);
  settle();
  EXPECT_EQ(terminations, 2);
  EXPECT_TRUE(recycleRequests.empty()) << "nothing is moved to the Trash";
}

// Both presses come before either answer, so two moves are pending together and the first must not
// have disabled "Close". An empty optional is the answer of a move that succeeded; two of them
// give two terminations.
TEST_F(ContentViewTest, CloseTwiceAsksTwiceAndEachAnswerEndsTheProgram) {
  auto& model = buildModel({"settings"});
  showView();
  model.runUninstall();
  settle();
  QTest::mouseClick(&button("close"), Qt::LeftButton);
  QTest::mouseClick(&button("close"), Qt::LeftButton);
  ASSERT_EQ(recycleRequests.size(), 2u);
  for (auto& completion : recycleRequests)
    completion(std::nullopt);
  settle();
  EXPECT_EQ(terminations, 2);
}

// The footer promised the move to the Trash; when it fails, the user reads why and where the
// program stays, and the program ends once the note is dismissed. "Close" pressed twice asks
// twice for the same file: when one of the moves succeeds the program is in the Trash and ends,
// whichever answer comes first; only when every move failed is the note shown, once.
TEST_F(ContentViewTest, AFailedMoveToTheTrashIsSaidWithItsReasonAndPlaceBeforeTheProgramEnds) {
  struct Case {
    const char* name;
    // The answers, in the order they arrive.
    std::vector<std::optional<SelfRemovalFailure>> answers;
    bool note;
    // Zero where the note appears, since there the program ends when the note is dismissed. In the
    // two mixed rounds the success accounts for the one termination and the failed answer adds
    // none.
    int terminationsAtOnce;
  };
  const SelfRemovalFailure failure{"/opt/my tools/glintwave-uninstaller",
                                   "Trashing on system internal mounts is not supported"};
  const SelfRemovalFailure gone{"/opt/my tools/glintwave-uninstaller", "No such file or directory"};
  const Case cases[] = {
      {"one press that fails", {failure}, true, 0},
      {"two presses that both fail", {failure, gone}, true, 0},
      {"the second press's move succeeds after the first failed",
       {failure, std::nullopt},
       false,
       1},
      {"the first press's move succeeds, the second finds nothing left",
       {std::nullopt, gone},
       false,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    terminations = 0;
    recycleRequests.clear();
    auto& model = buildModel({"settings"});
    showView();
    model.runUninstall();
    settle();
    for (std::size_t press = 0; press < c.answers.size(); ++press)
      QTest::mouseClick(&button("close"), Qt::LeftButton);
    // Stops the test if a press asked for nothing; the loop below indexes the requests by answer
    // and would otherwise run past their end.
    ASSERT_EQ(recycleRequests.size(), c.answers.size());
    for (std::size_t answer = 0; answer < c.answers.size(); ++answer) {
      // join() and settle() let the main thread deal with one answer completely before the next is
      // sent, which is what gives the table its order of arrival.
      std::thread(recycleRequests[answer], c.answers[answer]).join();
      settle();
      // The last answer is left out because it is the one that may bring up the note. For a single
      // press this check is therefore not made at all.
      if (answer + 1 < c.answers.size()) {
        EXPECT_EQ(view_->selfRemovalFailureNote(), nullptr) << "no note while a move is pending";
      }
    }
    EXPECT_EQ(terminations, c.terminationsAtOnce);

    QMessageBox* note = view_->selfRemovalFailureNote();
    // This branch leaves the round early, so it needs a startOver() of its own before the next
    // model is built.
    if (!c.note) {
      EXPECT_EQ(note, nullptr);
      startOver();
      continue;
    }
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // With two failures the first reason is the one shown: the answer "No such file or directory"
    // that follows it must not replace the text.
    EXPECT_EQ(note->text().toStdString(),
              "This uninstaller could not move itself to the Trash.\n\n"
              "Trashing on system internal mounts is not supported\n\n"
              "It stays at /opt/my tools/glintwave-uninstaller.");
    EXPECT_EQ(note->standardButtons(), QMessageBox::Ok);
    // Counts the message boxes among the view's children, hidden ones included, so a second note
    // that the accessor does not return would be noticed.
    EXPECT_EQ(view_->findChildren<QMessageBox*>().size(), 1) << "one note, however many answers";

    QTest::mouseClick(note->button(QMessageBox::Ok), Qt::LeftButton);
    settle();
    EXPECT_EQ(terminations, 1);
    startOver();
  }
}

// The counts are read right after the click, with no settle(): unlike "Close" after a clean run,
// "Quit" waits for no answer.
TEST_F(ContentViewTest, QuitEndsTheProgramAtOnceAndMovesNothing) {
  buildModel(kAllComponents);
  showView();
  QTest::mouseClick(&button("quit"), Qt::LeftButton);
  EXPECT_EQ(terminations, 1);
  EXPECT_TRUE(recycleRequests.empty());
  EXPECT_TRUE(files.removals.empty());
}

// Counts the close events a window receives: its close button and Ctrl+W both send one.
class CloseCounter : public QObject {
 public:
  int closes = 0;

 protected:
  // The comparison adds 1 for a close event and 0 for others. The base class returns false, so the
  // filter only watches: the event still reaches the window and can close it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    closes += event->type() == QEvent::Close;
    return QObject::eventFilter(watched, event);
  }
};

// After a run without failures only "Close" moves the program to the Trash: Ctrl+Q ends it as
// "Quit" does, and Ctrl+W closes the window as its close button does, whatever the run did. With
// the confirmation alert open, either key dismisses the alert as Cancel does, removes nothing and
// then does what it does without the alert.
TEST_F(ContentViewTest, CtrlQAndCtrlWEndTheProgramWithoutMovingItToTheTrash) {
  const std::string settings = settingsPath();
  struct Stage {
    const char* name;
    bool run;
    std::set<std::string> failing;
    bool alert;
  };
  const Stage stages[] = {{"before a run", false, {}, false},
                          {"with the alert open", false, {}, true},
                          {"after a run without failures", true, {}, false},
                          {"after a run with failures", true, {settings}, false}};
  struct Key {
    const char* name;
    Qt::Key key;
    int terminations;
    int closes;
  };
  // The two keys are told apart by their traces: Ctrl+Q asks for one termination and sends no
  // close event, Ctrl+W sends one close event and asks for no termination itself.
  const Key keys[] = {{"Ctrl+Q", Qt::Key_Q, 1, 0}, {"Ctrl+W", Qt::Key_W, 0, 1}};
  for (const auto& stage : stages) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(stage.name) + ", " + key.name);
      terminations = 0;
      recycleRequests.clear();
      files.removals.clear();
      files.failingRemovals = stage.failing;
      auto& model = buildModel(kAllComponents);
      showView();
      if (stage.run)
        model.runUninstall();
      settle();
      // Makes sure that the stage is the intended one. Without the note in the clean round, an
      // empty list of Trash requests would prove nothing about the keys.
      ASSERT_EQ(child("selfRemovalNote").isVisible(), stage.run && stage.failing.empty())
          << "after a clean run, \"Close\" would move the program to the Trash";
      // With the alert open the key is sent to the alert, yet the effects are still counted on the
      // view: the key has to work from either window.
      QWidget* focused = view_.get();
      if (stage.alert) {
        button("uninstall").click();
        settle();
        ASSERT_TRUE(view_->confirmationAlert() && view_->confirmationAlert()->isVisible());
        focused = view_->confirmationAlert();
      }
      // Installed after the stage is set up, so it counts only what the key causes.
      CloseCounter counter;
      view_->installEventFilter(&counter);

      QTest::keyClick(focused, key.key, Qt::ControlModifier);
      settle();

      EXPECT_EQ(terminations, key.terminations);
      EXPECT_EQ(counter.closes, key.closes);
      // After Ctrl+Q the window is still visible because the termination is merely counted here;
      // only a close event hides it.
      EXPECT_EQ(view_->isVisible(), key.closes == 0);
      if (stage.alert) {
        EXPECT_FALSE(view_->confirmationAlert()->isVisible()) << "the alert is dismissed";
      }
      EXPECT_TRUE(recycleRequests.empty()) << "nothing is moved to the Trash";
      EXPECT_EQ(model.didRun(), stage.run) << "the key starts no run";
      // A run has filled this record before the key is pressed, so it can be expected to be empty
      // only in the stages without one.
      if (!stage.run) {
        EXPECT_TRUE(files.removals.empty()) << "the key removes nothing";
      }
      view_->removeEventFilter(&counter);
      startOver();
    }
  }
}

TEST_F(ContentViewTest, HeaderStartsWithTheLogoOnlyWhenTheResourceExists) {
  struct Case {
    const char* name;
    bool resource;
  };
  for (const Case c : {Case{"with the logo", true}, Case{"without a logo resource", false}}) {
    SCOPED_TRACE(c.name);
    // The resource has to be gone before the view is built, so that the header meets its absence
    // from the start.
    if (!c.resource)
      removeLogoResource();
    buildModel(kAllComponents);
    showView();
    const auto& logo = child<QLabel>("logo");
    const auto& titleBlock = child("titleBlock");
    // With the logo the title block starts at 68, without it at 16: a hidden logo must give up
    // both its width and the gap after it.
    EXPECT_EQ(logo.isVisible(), c.resource);
    // The header is inset by 16; the logo is 40 wide and 12 stands between children.
    EXPECT_EQ(titleBlock.x(), c.resource ? 16 + 40 + 12 : 16);
    if (c.resource) {
      EXPECT_EQ(logo.geometry(), QRect(16, 16, 40, 40));
      // The pixels come from the label's own image, so the rounding must be in the picture itself.
      // The centre is computed from the image's size, which need not be 40 on a screen with a
      // higher pixel ratio.
      const QImage image = logo.pixmap().toImage();
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are rounded off";
      EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }
    // Resource registration holds for the whole process; without this line the tests that follow
    // would find no logo.
    restoreLogoResource();
    startOver();
  }
}

}  // namespace
}  // namespace glintwave
