/*
 * Each test builds a row over an item, shows it, and compares the child widgets, looked up by
 * name, with what the item's state calls for. Whether an item counts as found depends on a real
 * file in a temporary directory, while status, selection and the finished flag are set by hand.
 * Changes are driven from both ends, by mouse clicks on the row and by setters on the item.
 * Widgets are read only after the row has been shown and settled, since visibility and geometry
 * mean little before that.
 */
#include "ui/row_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <optional>

#include "platform/linux/posix_file_manager.h"
#include "support/files.h"
#include "ui/elided_label.h"
#include "ui/semantic_color.h"
#include "ui/status_badge.h"
#include "ui/tick_box.h"
#include "widget_testing.h"

namespace glintwave {
namespace {

using testing::settle;

// Must stay above kFailedBadge, which copies it: constants in one file are initialized in the
// order they are defined. It serves both as the error's reason and as the expected tool-tip, so
// its quotes and ampersand must come through unchanged.
const std::string kFailure = "Cannot remove \u201c~/Library/A & B\u201d: Permission denied (13)";

struct Badge {
  const char* text;
  // Empty when the badge shows text alone, as the skipped one does.
  std::optional<Symbol> symbol;
  SemanticColor color;
  std::string toolTip;
};
// Stands for a hidden badge: the widget is still looked up by name, so it must exist even in these
// cases.
const std::optional<Badge> kNoBadge;
const Badge kRemovedBadge{"Removed", Symbol::checkmarkCircleFill, SemanticColor::green, ""};
const Badge kSkippedBadge{"Skipped", std::nullopt, SemanticColor::secondary, ""};
const Badge kFailedBadge{"Failed", Symbol::xmarkOctagonFill, SemanticColor::red, kFailure};

class RowViewTest : public ::testing::Test {
 protected:
  // The file is written before the item is built, so it is there whenever the item looks for it;
  // nothing creates "absent". The detail is only text to show and has no bearing on whether the
  // item is found.
  std::shared_ptr<RemovalItem> itemThat(bool found, std::string detail = "/Library/Component") {
    const std::string path = dir / (found ? "present" : "absent");
    if (found)
      testing::writeFile(path);
    // Selected by default even when the file is absent, so an unticked box can only come from the
    // absence.
    return std::make_shared<RemovalItem>(RemovalItem::Definition{.title = "Audio Unit (AU)",
                                                                 .detail = std::move(detail),
                                                                 .paths = {path},
                                                                 .requiresAdmin = true,
                                                                 .defaultSelected = true},
                                         PosixFileManager());
  }

  template <typename Widget>
  static Widget& child(const RowView& row, const char* name) {
    return testing::namedChild<Widget>(row, name);
  }

  static QColor textColorOf(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
  }
  // Resolves the colour against the application's palette for this widget, not the widget's own,
  // so a colour set on the widget cannot leak into the value it is compared with.
  static QColor expected(SemanticColor color, const QWidget& widget) {
    return semanticColor(color, QApplication::palette(&widget));
  }

  testing::TempDir dir;
};

// Covers all sixteen combinations of found, finished and the four statuses. A badge needs a
// finished row and a status other than pending; being found plays no part. For example, absent,
// finished and removed gives a disabled, unticked box at opacity 0.4, with both the "Not
// installed" note and the "Removed" badge.
TEST_F(RowViewTest, ShowsEveryStateOfItsItem) {
  const ItemStatus pending = ItemStatus::pending();
  const ItemStatus removed = ItemStatus::removed();
  const ItemStatus skipped = ItemStatus::skipped();
  const ItemStatus failed = ItemStatus::error(kFailure);
  struct Case {
    bool found;
    bool finished;
    ItemStatus status;
    std::optional<Badge> badge;
  };
  const Case cases[] = {
      {true, false, pending, kNoBadge},      {true, false, removed, kNoBadge},
      {true, false, skipped, kNoBadge},      {true, false, failed, kNoBadge},
      {true, true, pending, kNoBadge},       {true, true, removed, kRemovedBadge},
      {true, true, skipped, kSkippedBadge},  {true, true, failed, kFailedBadge},
      {false, false, pending, kNoBadge},     {false, false, removed, kNoBadge},
      {false, false, skipped, kNoBadge},     {false, false, failed, kNoBadge},
      {false, true, pending, kNoBadge},      {false, true, removed, kRemovedBadge},
      {false, true, skipped, kSkippedBadge}, {false, true, failed, kFailedBadge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "found " << c.found << ", finished " << c.finished
                                      << ", status " << static_cast<int>(c.status.kind()));
    const auto item = itemThat(c.found);
    // Set before the row exists, so this checks what a new row reads from its item; later changes
    // have a test of their own.
    item->setStatus(c.status);
    RowView row(item, c.finished);
    row.show();
    settle();

    const auto& tickBox = child<QCheckBox>(row, "tickBox");
    EXPECT_EQ(tickBox.isEnabled(), c.found && !c.finished);
    EXPECT_EQ(tickBox.isChecked(), c.found) << "a found item starts ticked, an absent one never";
    EXPECT_TRUE(tickBox.text().isEmpty());
    // The opacity belongs to TickBox, not QCheckBox, hence the cast. A null result ends the whole
    // test, as the next line dereferences it.
    const auto* dimmable = dynamic_cast<const TickBox*>(&tickBox);
    ASSERT_NE(dimmable, nullptr);
    // Dimming follows absence alone: a found item in a finished row has a disabled box at full
    // opacity.
    EXPECT_DOUBLE_EQ(dimmable->opacity(), c.found ? 1.0 : 0.4);

    const auto& title = child<QLabel>(row, "title");
    EXPECT_EQ(title.text(), "Audio Unit (AU)");
    EXPECT_EQ(title.graphicsEffect(), nullptr) << "only the tick box is dimmed";
    EXPECT_EQ(title.font().weight(), QFont::Medium);
    EXPECT_EQ(textColorOf(title),
              expected(c.found ? SemanticColor::primary : SemanticColor::secondary, title));
    EXPECT_EQ(child<ElidedLabel>(row, "detail").text(), "/Library/Component");
    const auto& notInstalled = child<QLabel>(row, "notInstalled");
    EXPECT_EQ(notInstalled.isVisible(), !c.found);
    EXPECT_EQ(notInstalled.text(), "Not installed");

    const auto& badge = child<StatusBadge>(row, "badge");
    EXPECT_EQ(badge.isVisible(), c.badge.has_value());
    // What a hidden badge holds is left open, so its text, symbol and colour are not compared.
    if (!c.badge)
      continue;
    EXPECT_EQ(badge.text(), c.badge->text);
    EXPECT_EQ(badge.toolTip().toStdString(), c.badge->toolTip);
    EXPECT_EQ(badge.symbol(), c.badge->symbol);
    // The badge draws its symbol and its text in this one colour.
    EXPECT_EQ(textColorOf(badge), expected(c.badge->color, badge));
  }
}

TEST_F(RowViewTest, TickBoxIsBoundBothWaysToTheSelection) {
  const auto item = itemThat(true);
  RowView row(item, false);
  row.show();
  settle();
  auto& tickBox = child<QCheckBox>(row, "tickBox");

  // The item starts selected, so the first click clears it and the second selects it again.
  QTest::mouseClick(&tickBox, Qt::LeftButton);
  EXPECT_FALSE(item->selected());
  QTest::mouseClick(&tickBox, Qt::LeftButton);
  EXPECT_TRUE(item->selected());

  item->setSelected(false);
  settle();
  EXPECT_FALSE(tickBox.isChecked());

  // The item is unselected at this point, so a click that got through would select it and fail the
  // check.
  row.setFinished(true);
  QTest::mouseClick(&tickBox, Qt::LeftButton);
  EXPECT_FALSE(item->selected()) << "a finished row ignores clicks";
  item->setSelected(true);
  settle();
  EXPECT_TRUE(tickBox.isChecked()) << "a disabled box still shows the value";
}

// The row is built finished because an unfinished one hides its badge whatever the status.
TEST_F(RowViewTest, BadgeFollowsAStatusThatChangesAfterTheRowWasBuilt) {
  const auto item = itemThat(true);
  RowView row(item, true);
  row.show();
  settle();
  EXPECT_FALSE(child<QWidget>(row, "badge").isVisible());
  item->setStatus(ItemStatus::error("gone wrong"));
  settle();
  EXPECT_TRUE(child<QWidget>(row, "badge").isVisible());
  EXPECT_EQ(child<QWidget>(row, "badge").toolTip(), "gone wrong");
}

// Read as markup, the tags would vanish and the path would show as "/home/ob & co/Documents".
TEST_F(RowViewTest, AReasonThatLooksLikeMarkupIsShownCharacterForCharacter) {
  const std::string reason =
      "\u201C/home/<b>ob</b> & co/Documents\u201D could not be removed: Permission denied.";
  const auto item = itemThat(true);
  item->setStatus(ItemStatus::error(reason));
  RowView row(item, true);
  row.show();
  settle();
  // What the tool-tip shows is the document Qt makes of it.
  QTextDocument shown;
  const QString toolTip = child<QWidget>(row, "badge").toolTip();
  // Takes the tool-tip as HTML or as plain text by Qt's own guess, so either an escaped or a plain
  // one passes if the reader sees the same characters.
  Qt::mightBeRichText(toolTip) ? shown.setHtml(toolTip) : shown.setPlainText(toolTip);
  EXPECT_EQ(shown.toPlainText().toStdString(), reason);
}

TEST_F(RowViewTest, LongDetailIsCutInTheMiddleOnOneLine) {
  const std::string detail =
      "/Library/Application Support/Avid/Audio/Plug-Ins/Some/Very/Deep/Folder/Glintwave.aaxplugin";
  const auto item = itemThat(true, detail);
  RowView row(item, false);
  row.setFixedWidth(220);
  row.show();
  settle();
  const auto& label = child<ElidedLabel>(row, "detail");
  const QString shown = label.displayedText();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("/Library/")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".aaxplugin")) << shown.toStdString();
  EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.width());
  EXPECT_EQ(label.height(), label.fontMetrics().height()) << "one line only";
  EXPECT_EQ(label.toolTip().toStdString(), detail);

  // The same label is widened in place, so its shortened text must be worked out again on resize.
  row.setFixedWidth(2000);
  settle();
  EXPECT_EQ(label.displayedText().toStdString(), detail) << "a text that fits is shown whole";
}

// An absent item with a removed status in a finished row shows the note and the badge together, so
// every child has a place to measure.
TEST_F(RowViewTest, KeepsItsInsetsAndSpacing) {
  const auto item = itemThat(false);
  item->setStatus(ItemStatus::removed());
  RowView row(item, true);
  row.setFixedWidth(380);
  row.show();
  settle();
  const auto& tickBox = child<QCheckBox>(row, "tickBox");
  const auto& title = child<QLabel>(row, "title");
  const auto& detail = child<ElidedLabel>(row, "detail");
  const auto& notInstalled = child<QLabel>(row, "notInstalled");
  const auto& badge = child<QWidget>(row, "badge");
  EXPECT_EQ(tickBox.pos(), QPoint(16, 6));
  // QRect's right() and bottom() name the last pixel inside, so adding 1 gives the first one past
  // the edge, and 10 is the gap.
  EXPECT_EQ(title.x(), tickBox.geometry().right() + 1 + 10);
  EXPECT_EQ(title.y(), 6) << "the row's children are aligned at their tops";
  EXPECT_EQ(badge.y(), 6);
  EXPECT_EQ(detail.y(), title.geometry().bottom() + 1 + 2);
  EXPECT_EQ(notInstalled.y(), detail.geometry().bottom() + 1 + 2);
  // In a row 380 wide the badge's last pixel is 380 - 16 - 1 = 363, leaving 16 free pixels after
  // it.
  EXPECT_EQ(badge.geometry().right(), row.width() - 16 - 1)
      << "the badge sits at the trailing edge";
  EXPECT_EQ(badge.height(), notInstalled.height())
      << "the badge is one line of text high, in a font of the note's size";
  EXPECT_EQ(row.height(), notInstalled.geometry().bottom() + 1 + 6);
}

}  // namespace
}  // namespace glintwave
