#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "app/translations.h"
#include "ui/confirmation_alert.h"
#include "window_fixture.h"

// What a screen reader and a keyboard user get from the window, read through Qt's accessibility
// interfaces, the same ones the desktop's assistive technology reads.

namespace glintwave {
namespace {

using testing::item;
using testing::kAllComponents;
using testing::kSystemComponents;
using testing::perComponent;
using testing::settle;

QAccessibleInterface& accessible(QObject* object) {
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
  if (interface == nullptr)
    throw std::runtime_error("no accessible interface");
  return *interface;
}

std::string nameOf(QObject* object) {
  return accessible(object).text(QAccessible::Name).toStdString();
}

class AccessibilityTest : public testing::WindowFixture {
 protected:
  // The accessible name of the widget that has the keyboard focus.
  static std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? "(nothing)" : nameOf(focus);
  }

  static QCheckBox* tickBoxOf(const RowView& row) { return row.findChild<QCheckBox*>("tickBox"); }

  static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    settle();
  }

  // The names met by pressing Tab `count` times, starting with the one that has the focus.
  static std::vector<std::string> tabWalk(int count) {
    std::vector<std::string> names{focusName()};
    for (int step = 1; step < count; ++step) {
      press(Qt::Key_Tab);
      names.push_back(focusName());
    }
    return names;
  }

  void showActiveView() {
    showView();
    view_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
    settle();
  }
};

TEST_F(AccessibilityTest, TickBoxesAreNamedAfterTheirItemsAndToggleFromTheReader) {
  auto& model = modelWith({"vst3", "au", "settings", "au-presets"});
  showView();
  for (RowView* row : rows()) {
    const RemovalItem& item = row->item();
    SCOPED_TRACE(item.title());
    QAccessibleInterface& box = accessible(tickBoxOf(*row));
    EXPECT_EQ(box.role(), QAccessible::CheckBox);
    EXPECT_EQ(box.text(QAccessible::Name).toStdString(), item.title());
    const QString description = box.text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith(QString::fromStdString(item.detail())))
        << description.toStdString();
    EXPECT_EQ(description.contains("Not installed"), !item.found());
    EXPECT_EQ(box.state().checked, item.selected());
    EXPECT_EQ(box.state().disabled, !item.found());
  }

  // A screen reader toggles a box through its action, not through a click.
  QAccessibleInterface& presets = accessible(tickBoxOf(rowOf("au-presets")));
  ASSERT_NE(presets.actionInterface(), nullptr);
  presets.actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  settle();
  EXPECT_TRUE(item(model, "au-presets").selected());
  EXPECT_TRUE(presets.state().checked);
  EXPECT_EQ(nameOf(&child<QPushButton>("selectAll")), "Deselect All");

  QAccessibleInterface& absent = accessible(tickBoxOf(rowOf("user-presets")));
  absent.actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  settle();
  EXPECT_FALSE(item(model, "user-presets").selected()) << "an absent component cannot be ticked";
}

TEST_F(AccessibilityTest, BadgesSayTheOutcomeAndWhyARemovalFailed) {
  auto& model = modelWith(kAllComponents, Settings::failing);
  showView();
  model.runUninstall();
  settle();

  std::vector<std::string> names;
  for (RowView* row : rows()) {
    QAccessibleInterface& badge = accessible(row->findChild<QWidget*>("badge"));
    EXPECT_FALSE(badge.state().invisible);
    names.push_back(badge.text(QAccessible::Name).toStdString());
  }
  const std::string& reason = item(model, "settings").status().message();
  ASSERT_FALSE(reason.empty());
  std::map<std::string, std::string> outcomes = {{"settings", "Failed: " + reason}};
  for (const auto& name : kSystemComponents)
    outcomes.emplace(name, "Removed");
  EXPECT_EQ(names, perComponent(outcomes, std::string("Skipped")));
  EXPECT_EQ(accessible(rowOf("settings").findChild<QWidget*>("badge"))
                .text(QAccessible::Description)
                .toStdString(),
            reason);
}

TEST_F(AccessibilityTest, LogoHasANameAndADescription) {
  modelWith({"vst3"});
  showView();
  QAccessibleInterface& logo = accessible(&child<QLabel>("logo"));
  EXPECT_EQ(logo.role(), QAccessible::Graphic);
  EXPECT_EQ(logo.text(QAccessible::Name), "Glintwave logo");
  EXPECT_FALSE(logo.text(QAccessible::Description).isEmpty());
}

TEST_F(AccessibilityTest, KeyboardAloneReachesEveryActionInReadingOrder) {
  // The user presets are absent: their disabled box is no stop.
  auto& model = modelWith(testing::componentsBut({"user-presets"}));
  showActiveView();
  const std::vector<std::string> ready = {
      "VST3 plug-in",       "Audio Unit (AU)",    "AAX plug-in", "Factory presets",
      "Settings & license", "Audio Unit presets", "Select All",  "Quit",
      "Uninstall",          "VST3 plug-in"};
  EXPECT_EQ(tabWalk(static_cast<int>(ready.size())), ready);
  press(Qt::Key_Backtab);
  EXPECT_EQ(focusName(), "Uninstall") << "Shift+Tab walks back";

  // Tick the Audio Unit presets with Space, then untick everything from the header button.
  for (int step = 0; step < 3; ++step)
    press(Qt::Key_Backtab);
  ASSERT_EQ(focusName(), "Audio Unit presets");
  press(Qt::Key_Space);
  EXPECT_TRUE(item(model, "au-presets").selected());
  press(Qt::Key_Tab);
  ASSERT_EQ(focusName(), "Deselect All");
  press(Qt::Key_Space);
  EXPECT_FALSE(model.anythingSelected());
  EXPECT_EQ(focusName(), "Select All") << "the button keeps the focus as its label changes";
  press(Qt::Key_Space);
  EXPECT_TRUE(model.allFoundSelected());

  // Return opens the alert with the focus on the safe button; Tab and Space confirm.
  press(Qt::Key_Return);
  ConfirmationAlert* alert = view_->confirmationAlert();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(alert->isVisible());
  alert->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
  EXPECT_EQ(focusName(), "Cancel");
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "Uninstall");
  press(Qt::Key_Space);
  ASSERT_TRUE(model.didRun());

  // After the run only "Close" is left to reach.
  view_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
  settle();
  EXPECT_EQ(tabWalk(3), (std::vector<std::string>{"Close", "Close", "Close"}));
  press(Qt::Key_Space);
  EXPECT_EQ(recycleRequests.size(), 1u);
}

TEST_F(AccessibilityTest, KeyboardReachesWhyARemovalFailed) {
  auto& model = modelWith(kAllComponents, Settings::failing);
  showActiveView();
  press(Qt::Key_Return);
  ConfirmationAlert* alert = view_->confirmationAlert();
  ASSERT_NE(alert, nullptr);
  alert->uninstallButton()->click();
  settle();
  ASSERT_TRUE(model.didRun());
  view_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
  settle();
  const std::string reason = item(model, "settings").status().message();
  ASSERT_FALSE(reason.empty());
  QWidget* failed = rowOf("settings").findChild<QWidget*>("badge");

  // The finished window offers "Close" first, with no reason opened unasked; the failure is the
  // one other stop, the other badges have nothing more to tell.
  EXPECT_EQ(focusName(), "Close");
  EXPECT_EQ(tabWalk(4),
            (std::vector<std::string>{"Close", "Failed: " + reason, "Close", "Failed: " + reason}));
  ASSERT_EQ(QApplication::focusWidget(), failed);
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }))
      << "the reason shows while the badge has the focus";
  EXPECT_EQ(QToolTip::text(), failed->toolTip());

  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "Close");
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
      << "the reason goes with the focus";
}

TEST_F(AccessibilityTest, TheListScrollsToTheBoxThatTakesTheFocus) {
  // Large text makes the rows need more room than the list may take.
  const QFont platformFont = QApplication::font();
  const auto restoreFont = qScopeGuard([&] { QApplication::setFont(platformFont); });
  QFont large = platformFont;
  large.setPointSizeF(platformFont.pointSizeF() * 2.5);
  QApplication::setFont(large);
  modelWith(kAllComponents);
  showActiveView();
  const auto& list = child<QScrollArea>("itemList");
  for (RowView* row : rows()) {
    SCOPED_TRACE(row->item().title());
    ASSERT_EQ(QApplication::focusWidget(), tickBoxOf(*row));
    const QRect box(tickBoxOf(*row)->mapTo(list.viewport(), QPoint()), tickBoxOf(*row)->size());
    EXPECT_TRUE(list.viewport()->rect().contains(box));
    press(Qt::Key_Tab);
  }
  EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

// A run started with Return from the first focus, at a size and in a language where the rows
// scroll and the select-all button stands below the title: afterwards the list shows the row that
// matters, the top one or the first that failed, and the window holds its size and place.
TEST_F(AccessibilityTest, AfterAKeyboardRunTheListShowsWhatMattersAndTheWindowHoldsStill) {
  struct Case {
    const char* name;
    Settings settings;
    const char* shownRow;
  };
  const Case cases[] = {
      {"a clean run shows the top", Settings::removable, "vst3"},
      {"a failure shows the first failed row", Settings::failing, "settings"},
  };
  testing::ScopedApplicationFont font(14);
  const Translations german(QLocale("de_DE"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& model = modelWith(kAllComponents, c.settings);
    showActiveView();
    const auto& list = child<QScrollArea>("itemList");
    ASSERT_GT(list.widget()->height(), list.viewport()->height()) << "the rows scroll";
    const int height = testing::windowHeightOf(*view_);
    const QRect place = view_->geometry();

    press(Qt::Key_Return);
    ConfirmationAlert* alert = view_->confirmationAlert();
    ASSERT_NE(alert, nullptr);
    alert->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_TRUE(model.didRun());
    view_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
    settle();

    EXPECT_EQ(QApplication::focusWidget(), &child("close"));
    const RowView& row = rowOf(c.shownRow);
    const QRect shown(row.mapTo(list.viewport(), QPoint()), row.size());
    EXPECT_TRUE(list.viewport()->rect().contains(shown))
        << "the row lies at " << shown.top() << " to " << shown.bottom() << " in a list "
        << list.viewport()->height() << " high";
    EXPECT_EQ(testing::windowHeightOf(*view_), height) << "the window keeps its height";
    EXPECT_EQ(view_->geometry(), place) << "the window stays where it was";
  }
}

}  // namespace
}  // namespace glintwave
