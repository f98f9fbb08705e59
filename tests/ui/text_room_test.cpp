#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <map>

#include "app/translations.h"
#include "ui/elided_label.h"
#include "ui/status_badge.h"
#include "window_fixture.h"

namespace glintwave {
namespace {

using testing::ScopedApplicationFont;

// One language at one size of the desktop's interface font: Qt's own default of 9 pt, KDE's 10,
// GNOME's 11, and the larger sizes up to 14 pt that users who read better with them choose.
struct TextRoomCase {
  const char* locale;
  int points;
};

void PrintTo(const TextRoomCase& c, std::ostream* out) {
  *out << (*c.locale == '\0' ? "en" : c.locale) << ' ' << c.points << " pt";
}

// The scroll area's viewport a widget scrolls in, or its window: what clips it vertically.
const QWidget* scrollRootOf(const QWidget& widget) {
  for (const QWidget* w = &widget; w->parentWidget() != nullptr; w = w->parentWidget()) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()->parentWidget());
    if (area != nullptr && area->viewport() == w->parentWidget())
      return w->parentWidget();
  }
  return widget.window();
}

// The text a widget draws and the room that text needs, or nothing for widgets without text
// whose whole text must show. The detail paths are left out: they are cut in the middle by
// design.
struct Text {
  QString text;
  QSize needed;
};
std::optional<Text> textOf(const QWidget& widget) {
  // A label that wraps needs the height of its lines at the width it has, and the width of its
  // longest word.
  if (auto* label = qobject_cast<const QLabel*>(&widget);
      label && !label->text().isEmpty() && label->wordWrap())
    return Text{label->text(),
                QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))};
  if (auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty())
    return Text{label->text(), label->sizeHint()};
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget);
      button && !button->text().isEmpty())
    return Text{button->text(), button->sizeHint()};
  if (auto* badge = dynamic_cast<const StatusBadge*>(&widget))
    return Text{badge->text(), badge->sizeHint()};
  return std::nullopt;
}

// A widget as a failure names it: its class, its name and the text it shows.
std::string describe(const QWidget& widget) {
  const std::optional<Text> text = textOf(widget);
  return widget.metaObject()->className() + std::string(" ") + widget.objectName().toStdString() +
         " \"" + (text ? text->text.toStdString() : std::string()) + "\"";
}

// The margin the window and the alert keep between their edges and any text.
constexpr int kSideMargin = 16;
// The least room between a text and a button beside it, so the two never read as one.
constexpr int kTextToButtonGap = 12;

// Where a label's text is drawn in its window: its lines, aligned as the label aligns them within
// the room the label has (and beyond that room, when the text needs more).
QRect drawnTextOf(const QLabel& label) {
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect room = label.contentsRect();
  return label.fontMetrics()
      .boundingRect(room, flags, label.text())
      .translated(label.mapTo(label.window(), QPoint(0, 0)));
}

// Widgets that take room of their own on the screen, which no other may cover.
bool takesRoom(const QWidget& widget) {
  return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
         dynamic_cast<const StatusBadge*>(&widget) || dynamic_cast<const ElidedLabel*>(&widget);
}

// Every fault of room in a window as it stands: a text given less room than it needs, a widget
// that reaches outside a widget that holds it (vertically, only up to the list it scrolls in),
// two widgets that cover each other, and a text closer than the gap to a push button beside it.
std::vector<std::string> roomFaultsOf(const QWidget& window) {
  std::vector<std::string> faults;
  std::vector<const QWidget*> shown;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || !takesRoom(*widget))
      continue;
    shown.push_back(widget);
    if (auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
      const QRect drawn = drawnTextOf(*label);
      const int margin = std::min(drawn.left(), window.width() - 1 - drawn.right());
      if (margin < kSideMargin) {
        faults.push_back(describe(*widget) + " is drawn " + std::to_string(margin) +
                         " px from the side of the window");
      }
    }
    const std::optional<Text> text = textOf(*widget);
    if (text &&
        (text->needed.width() > widget->width() || text->needed.height() > widget->height())) {
      faults.push_back(describe(*widget) + " needs " + std::to_string(text->needed.width()) + "x" +
                       std::to_string(text->needed.height()) + " px, has " +
                       std::to_string(widget->width()) + "x" + std::to_string(widget->height()));
    }
    bool scrolled = false;
    for (const QWidget* holder = widget->parentWidget(); holder != nullptr && !holder->isWindow();
         holder = holder->parentWidget()) {
      scrolled = scrolled || holder == scrollRootOf(*widget);
      const QRect place(widget->mapTo(holder, QPoint(0, 0)), widget->size());
      const bool outside =
          place.left() < 0 || place.right() > holder->width() - 1 ||
          (!scrolled && (place.top() < 0 || place.bottom() > holder->height() - 1));
      if (outside) {
        faults.push_back(describe(*widget) + " reaches outside " +
                         holder->metaObject()->className() + " " +
                         holder->objectName().toStdString());
        break;
      }
    }
    if (!scrolled) {
      const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
      if (!window.rect().contains(place))
        faults.push_back(describe(*widget) + " reaches outside the window");
    }
  }
  for (const QWidget* widget : shown) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr || label->text().isEmpty())
      continue;
    const QRect text = drawnTextOf(*label);
    for (const QWidget* other : shown) {
      if (!qobject_cast<const QPushButton*>(other) || scrollRootOf(*other) != scrollRootOf(*label))
        continue;
      const QRect button(other->mapTo(&window, QPoint(0, 0)), other->size());
      if (button.bottom() < text.top() || button.top() > text.bottom())
        continue;
      const int gap = std::max(button.left() - text.right(), text.left() - button.right()) - 1;
      if (gap < kTextToButtonGap) {
        faults.push_back(describe(*label) + " is drawn " + std::to_string(gap) + " px from " +
                         describe(*other));
      }
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const QWidget& a = *shown[i];
      const QWidget& b = *shown[j];
      if (scrollRootOf(a) != scrollRootOf(b) || a.isAncestorOf(&b) || b.isAncestorOf(&a))
        continue;
      const QRect placeA(a.mapTo(&window, QPoint(0, 0)), a.size());
      const QRect placeB(b.mapTo(&window, QPoint(0, 0)), b.size());
      if (placeA.intersects(placeB)) {
        faults.push_back(describe(a) + " and " + describe(b) + " cover each other");
      }
    }
  }
  return faults;
}

// Every text of the window and of the alert whole, in every language the program speaks and at
// interface font sizes from 9 to 14 pt, in a window that keeps its width, and its height through a
// run: nothing cut, nothing outside the window or closer than its margin to the sides, nothing
// running under another widget, no text crowding a button.
class TextRoomTest : public testing::WindowFixture,
                     public ::testing::WithParamInterface<TextRoomCase> {};

TEST_P(TextRoomTest, EveryTextOfEveryStateHasTheRoomItNeeds) {
  const TextRoomCase& c = GetParam();
  ScopedApplicationFont font(c.points);
  Translations translations((QLocale(c.locale)));
  // The Japanese texts are measured in a font that has their glyphs, as a Japanese desktop has.
  ASSERT_TRUE(QFontDatabase::families(QFontDatabase::Japanese).size() > 0)
      << "no font for Japanese is installed (scripts/deps.sh installs one)";

  std::map<std::string, int> heights;
  visitEveryState([&](const char* state, const QWidget& window) {
    for (const std::string& fault : roomFaultsOf(window))
      ADD_FAILURE() << state << ": " << fault;
    if (&window == view_.get()) {
      EXPECT_EQ(window.width(), ContentView::kWidth) << state << ": the window keeps its width";
      heights[state] = testing::windowHeightOf(window);
    }
  });
  // A run changes what the window shows, never how tall it is: a window that shrinks or grows
  // moves off the place it was centred on.
  EXPECT_EQ(heights["a run with a failure"], heights["ready, all ticked"]);
  EXPECT_EQ(heights["a clean run"], heights["ready, every component installed"]);
}

std::vector<TextRoomCase> allCases() {
  std::vector<TextRoomCase> cases;
  for (const char* locale : {"", "de_DE", "fr_FR", "es_ES", "ja_JP"}) {
    for (int points = 9; points <= 14; ++points)
      cases.push_back({locale, points});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndFontSizes, TextRoomTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<TextRoomCase>& info) {
                           const std::string language =
                               *info.param.locale == '\0' ? "en" : info.param.locale;
                           return language + "_" + std::to_string(info.param.points) + "pt";
                         });

}  // namespace
}  // namespace glintwave
