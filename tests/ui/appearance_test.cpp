#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include "contrast.h"
#include "ui/confirmation_alert.h"
#include "ui/elided_label.h"
#include "ui/status_badge.h"
#include "ui/tick_box.h"
#include "window_fixture.h"

// How the window looks on light and dark palettes and on dense screens: every text keeps a
// readable contrast against what it is drawn on, and the logo is drawn for the screen's pixels.

namespace glintwave {
namespace {

using testing::contrast;
using testing::item;
using testing::kAllComponents;
using testing::over;
using testing::settle;

// A palette as a desktop theme would give it: the window, its text, the buttons and theirs.
QPalette themePalette(QColor window, QColor windowText, QColor button, QColor buttonText) {
  QPalette palette(button, window);
  palette.setColor(QPalette::WindowText, windowText);
  palette.setColor(QPalette::Text, windowText);
  palette.setColor(QPalette::ButtonText, buttonText);
  return palette;
}

struct Theme {
  const char* name;
  QPalette palette;
};

std::vector<Theme> themes() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return {
      {"the toolkit's own light palette", fusion->standardPalette()},
      {"white", themePalette(Qt::white, Qt::black, QColor(0xf6, 0xf5, 0xf4), Qt::black)},
      {"a mid-grey light desktop",
       themePalette(QColor(0xd6, 0xd2, 0xd0), Qt::black, QColor(0xd6, 0xd2, 0xd0), Qt::black)},
      {"a dark grey desktop", themePalette(QColor(0x31, 0x36, 0x3b), QColor(0xef, 0xf0, 0xf1),
                                           QColor(0x31, 0x36, 0x3b), QColor(0xfc, 0xfc, 0xfc))},
      {"a near-black desktop",
       themePalette(QColor(0x24, 0x24, 0x24), Qt::white, QColor(0x3a, 0x3a, 0x3a), Qt::white)},
  };
}

// Puts a palette on the whole application for as long as it lives.
class ScopedPalette {
 public:
  explicit ScopedPalette(const QPalette& palette) : saved_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~ScopedPalette() { QApplication::setPalette(saved_); }
  ScopedPalette(const ScopedPalette&) = delete;
  ScopedPalette& operator=(const ScopedPalette&) = delete;

 private:
  QPalette saved_;
};

// One visible text (or symbol) of a window: what it says, its ink as drawn and what it stands on.
struct Ink {
  std::string what;
  QColor text;
  QColor background;
};

// The colour of a button's face behind its words, as its style paints it, that a text in `ink`
// stands out from least: the style may shade the face, and lighten or darken it from the palette's
// button colour.
QColor faceBehind(const QAbstractButton& button, const QColor& ink) {
  QStyleOptionButton option;
  option.initFrom(&button);
  QImage face(button.size(), QImage::Format_RGB32);
  face.fill(button.palette().color(QPalette::Window));
  QPainter painter(&face);
  button.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &button);
  painter.end();
  const QRect contents =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QRect label =
      button.fontMetrics().boundingRect(contents, Qt::AlignCenter, button.text()) & face.rect();
  QColor weakest = face.pixelColor(label.center());
  for (int y = label.top(); y <= label.bottom(); ++y) {
    for (int x = label.left(); x <= label.right(); ++x) {
      const QColor colour = face.pixelColor(x, y);
      if (contrast(over(ink, colour), colour) < contrast(over(ink, weakest), weakest))
        weakest = colour;
    }
  }
  return weakest;
}

// Every text and symbol the window shows, with the colour it is drawn in over the window's
// background or the button's face as painted. Disabled controls are left out: they need not
// stand out.
std::vector<Ink> inksOf(const QWidget& window) {
  const QColor windowColour = window.palette().color(QPalette::Window);
  std::vector<Ink> inks;
  const auto add = [&](const QWidget& widget, const QString& what, QPalette::ColorRole role,
                       const QColor& background) {
    const QColor ink = widget.palette().color(role);
    inks.push_back({what.toStdString(), over(ink, background), background});
  };
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || !widget->isEnabled())
      continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
      add(*label, label->text(), QPalette::WindowText, windowColour);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
             button && !button->text().isEmpty())
      add(*button, button->text(), QPalette::ButtonText,
          faceBehind(*button, button->palette().color(QPalette::ButtonText)));
    else if (const auto* detail = dynamic_cast<const ElidedLabel*>(widget))
      add(*detail, detail->text(), QPalette::WindowText, windowColour);
    else if (const auto* badge = dynamic_cast<const StatusBadge*>(widget)) {
      add(*badge, badge->text(), QPalette::WindowText, windowColour);
      if (badge->symbol())
        add(*badge, "a badge symbol", QPalette::WindowText, windowColour);
    }
  }
  return inks;
}

class AppearanceTest : public testing::WindowFixture {
 protected:
  // Checks that every text of `window` reads at 4.5:1 or more, and that the check saw `expected`
  // texts among them.
  static void expectReadable(const QWidget& window, const std::vector<std::string>& expected) {
    std::set<std::string> seen;
    for (const Ink& ink : inksOf(window)) {
      seen.insert(ink.what);
      EXPECT_GE(contrast(ink.text, ink.background), 4.5)
          << '"' << ink.what << "\" in " << ink.text.name().toStdString() << " on "
          << ink.background.name().toStdString();
    }
    for (const std::string& text : expected)
      EXPECT_TRUE(seen.contains(text)) << "not checked: " << text;
  }
};

TEST_F(AppearanceTest, EveryTextIsReadableInEveryStateOnLightAndDarkPalettes) {
  for (const Theme& theme : themes()) {
    SCOPED_TRACE(theme.name);
    ScopedPalette palette(theme.palette);

    modelWith({});
    expectReadable(showView(), {"Uninstaller", "Glintwave was not found on this system.", "Quit"});

    // The user presets are absent; the Audio Unit presets are ticked.
    auto& model = modelWith(testing::componentsBut({"user-presets"}), Settings::failing);
    item(model, "au-presets").setSelected(true);
    showView();
    expectReadable(*view_, {"Glintwave", "Deselect All", "VST3 plug-in", "Not installed",
                            "~/Documents/[Korvane] Ulmstead/Presets/Glintwave", "Uninstall"});
    child<QAbstractButton>("uninstall").click();
    settle();
    expectReadable(*view_->confirmationAlert(), {"Uninstall Glintwave?", "Uninstall", "Cancel"});
    view_->confirmationAlert()->uninstallButton()->click();
    settle();
    ASSERT_TRUE(model.didRun());
    expectReadable(*view_, {"Removed", "Failed", "Skipped", "a badge symbol", "Close"});

    modelWith({"vst3"});
    showView().findChild<QAbstractButton*>("uninstall")->click();
    settle();
    view_->confirmationAlert()->uninstallButton()->click();
    settle();
    expectReadable(*view_, {"This uninstaller will move itself to the Trash.", "Removed"});
  }
}

TEST_F(AppearanceTest, TextsTakeTheNewColoursWhenTheDesktopSwitchesBetweenLightAndDark) {
  const std::vector<Theme> all = themes();
  ScopedPalette light(all[0].palette);
  auto& model = modelWith(kAllComponents, Settings::failing);
  showView();
  model.runUninstall();
  settle();
  for (const Theme* theme : {&all[2], &all[0], &all[3]}) {
    SCOPED_TRACE(theme->name);
    QApplication::setPalette(theme->palette);
    settle();
    expectReadable(*view_, {"Uninstaller", "VST3 plug-in", "Removed", "Failed", "Skipped"});
  }
}

// Where a tick box draws its box, in the view's coordinates.
QRect indicatorOf(const TickBox& box, const QWidget& view) {
  QStyleOptionButton option;
  option.initFrom(&box);
  return box.style()
      ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)
      .translated(box.mapTo(&view, QPoint(0, 0)));
}

// A screenshot of a view, read in the view's coordinates.
struct Shot {
  QImage image;
  qreal pixelRatio;
  QColor at(QPoint point) const {
    return QColor(image.pixel(qRound(point.x() * pixelRatio), qRound(point.y() * pixelRatio)));
  }
};

// How far a tick box's shape stands out from the window around it, as drawn: on each of the box's
// four sides, the strongest contrast against the window's background along a short line across
// that side (from just outside the box to just inside it), and of the four sides the weakest.
double shapeContrast(const Shot& shot, const QRect& indicator) {
  const QPoint centre = indicator.center();
  const QColor background = shot.at({indicator.left() - 4, centre.y()});
  // The lines across the four sides, as a point outside the box and a step inwards.
  const std::pair<QPoint, QPoint> sides[] = {
      {{indicator.left() - 2, centre.y()}, {1, 0}},
      {{indicator.right() + 2, centre.y()}, {-1, 0}},
      {{centre.x(), indicator.top() - 2}, {0, 1}},
      {{centre.x(), indicator.bottom() + 2}, {0, -1}},
  };
  double weakest = 21;
  for (const auto& [outside, step] : sides) {
    double strongest = 1;
    for (int i = 0; i < 6; ++i)
      strongest = std::max(strongest, contrast(shot.at(outside + step * i), background));
    weakest = std::min(weakest, strongest);
  }
  return weakest;
}

// How far the tick stands out from the box it is drawn in: the strongest contrast of a pixel inside
// the box against the box's fill, read in its lower left corner, which the tick does not reach.
double tickContrast(const Shot& shot, const QRect& indicator) {
  const QRect inside = indicator.adjusted(2, 2, -2, -2);
  const QColor fill = shot.at(inside.bottomLeft());
  double strongest = 1;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      strongest = std::max(strongest, contrast(shot.at({x, y}), fill));
  }
  return strongest;
}

// A tick box that can no longer change still shows what it is: after a run, every found
// component's box, ticked or not, stands out at 3:1 or more from the window, the least for a
// control's shape, and so does its tick from the box, on light and dark palettes, as the window is
// drawn.
TEST_F(AppearanceTest, TickBoxesAfterARunStandOutFromTheWindow) {
  for (const Theme& theme : themes()) {
    SCOPED_TRACE(theme.name);
    ScopedPalette palette(theme.palette);
    auto& model = modelWith(kAllComponents);
    item(model, "vst3").setSelected(false);
    showView();
    child<QAbstractButton>("uninstall").click();
    settle();
    view_->confirmationAlert()->uninstallButton()->click();
    settle();
    ASSERT_TRUE(model.didRun());
    const Shot shot{view_->grab().toImage(), view_->devicePixelRatioF()};
    for (RowView* row : rows()) {
      SCOPED_TRACE(row->item().name());
      const auto& box = testing::namedChild<TickBox>(*row, "tickBox");
      ASSERT_FALSE(box.isEnabled());
      const QRect indicator = indicatorOf(box, *view_);
      EXPECT_GE(shapeContrast(shot, indicator), 3.0) << "the box";
      if (box.isChecked()) {
        EXPECT_GE(tickContrast(shot, indicator), 3.0) << "the tick";
      } else {
        EXPECT_LT(tickContrast(shot, indicator), 1.5) << "an unticked box shows no tick";
      }
    }
  }
}

TEST_F(AppearanceTest, LogoIsDrawnForTheScreensPixelDensity) {
  modelWith({"vst3"});
  showView();
  const qreal ratio = view_->devicePixelRatioF();
  const QPixmap shown = child<QLabel>("logo").pixmap();
  EXPECT_EQ(shown.devicePixelRatio(), ratio);
  ASSERT_EQ(shown.size(), QSize(40, 40) * ratio) << "one image pixel for each screen pixel";

  // Away from the rounded corners, the image is the logo itself at that size, not an enlargement
  // of a smaller one.
  const QImage source = QImage(":/logo.png").convertToFormat(QImage::Format_ARGB32);
  const QImage expected =
      source.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32);
  const int margin = shown.width() / 5;
  int worst = 0;
  for (int y = margin; y < image.height() - margin; ++y) {
    for (int x = margin; x < image.width() - margin; ++x) {
      const QRgb a = image.pixel(x, y);
      const QRgb b = expected.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  EXPECT_LE(worst, 8);
}

}  // namespace
}  // namespace glintwave
