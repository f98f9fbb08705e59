#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "contrast.h"
#include "items/removal_item.h"
#include "support/files.h"
#include "ui/change_observer.h"
#include "ui/semantic_color.h"
#include "ui/symbol_image.h"
#include "ui/text_style.h"
#include "ui/tick_box.h"
#include "widget_testing.h"

namespace glintwave {
namespace {

using testing::contrast;
using testing::settle;

TEST(ChangeObserverTest, RendersOnceAfterTheChangesHaveBeenStored) {
  testing::TempDir dir;
  testing::writeFile(dir / "component");
  RemovalItem item({.title = "T",
                    .detail = "D",
                    .paths = {dir / "component"},
                    .requiresAdmin = false,
                    .defaultSelected = false});
  QObject view;
  std::vector<bool> seen;
  ChangeObserver observer(&view, [&] { seen.push_back(item.selected()); });
  observer.observe(item.changes());

  item.setSelected(false);
  item.setSelected(true);
  item.setStatus(ItemStatus::removed());
  EXPECT_TRUE(seen.empty()) << "the render must wait for the event loop";

  settle();
  EXPECT_EQ(seen, std::vector<bool>{true});

  item.setSelected(false);
  settle();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(ChangeObserverTest, DropsThePendingRenderWhenTheViewGoesAway) {
  testing::TempDir dir;
  RemovalItem item({.title = "T",
                    .detail = "D",
                    .paths = {dir / "component"},
                    .requiresAdmin = false,
                    .defaultSelected = false});
  int renders = 0;
  {
    QObject view;
    ChangeObserver observer(&view, [&] { ++renders; });
    observer.observe(item.changes());
    item.setSelected(true);
  }
  item.setSelected(false);
  settle();
  EXPECT_EQ(renders, 0);
}

QPalette paletteWith(const QColor& window, const QColor& text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

TEST(SemanticColorTest, RedAndGreenStayReadableOnLightAndDarkWindows) {
  const QPalette palettes[] = {paletteWith(Qt::white, Qt::black),
                               paletteWith(QColor(0xef, 0xef, 0xef), Qt::black),
                               paletteWith(QColor(0x1e, 0x1e, 0x1e), Qt::white),
                               paletteWith(QColor(0x35, 0x35, 0x35), QColor(0xf0, 0xf0, 0xf0))};
  for (const QPalette& palette : palettes) {
    const QColor window = palette.color(QPalette::Window);
    SCOPED_TRACE(window.name().toStdString());
    for (const SemanticColor color : {SemanticColor::red, SemanticColor::green}) {
      EXPECT_GE(contrast(semanticColor(color, palette), window), 4.5);
    }
  }
}

TEST(SemanticColorTest, PrimaryAndSecondaryFollowThePaletteText) {
  const QPalette dark = paletteWith(QColor(0x1e, 0x1e, 0x1e), Qt::white);
  const QColor primary = semanticColor(SemanticColor::primary, dark);
  const QColor secondary = semanticColor(SemanticColor::secondary, dark);
  EXPECT_EQ(primary, QColor(Qt::white));
  EXPECT_EQ(secondary.rgb(), QColor(Qt::white).rgb()) << "secondary is the text colour, fainter";
  EXPECT_LT(secondary.alphaF(), 1.0f);
  EXPECT_GT(secondary.alphaF(), 0.4f);
}

TEST(TextStyleTest, SizesFollowTheTypeScaleFromThePlatformFont) {
  const QFont base = QApplication::font();
  const double body = textFont(TextStyle::body).pointSizeF();
  EXPECT_DOUBLE_EQ(body, base.pointSizeF());
  EXPECT_GT(textFont(TextStyle::title2).pointSizeF(), body);
  EXPECT_LT(textFont(TextStyle::subheadline).pointSizeF(), body);
  EXPECT_LT(textFont(TextStyle::caption).pointSizeF(),
            textFont(TextStyle::subheadline).pointSizeF());
  EXPECT_EQ(textFont(TextStyle::title2, FontWeight::bold).weight(), QFont::Bold);
  EXPECT_EQ(textFont(TextStyle::body, FontWeight::medium).weight(), QFont::Medium);
  EXPECT_EQ(textFont(TextStyle::body).family(), base.family());
}

TEST(SymbolImageTest, MarksAreCutOutOfTheFilledShapeAtEverySize) {
  struct Case {
    Symbol symbol;
    QPointF onTheMark;
  };
  const Case cases[] = {{Symbol::checkmarkCircleFill, {0.44, 0.68}},
                        {Symbol::xmarkOctagonFill, {0.5, 0.5}}};
  for (const auto& c : cases) {
    for (const qreal side : {8.0, 13.0, 200.0}) {
      const QPainterPath shape = SymbolImage::outline(c.symbol, QRectF(0, 0, side, side));
      EXPECT_TRUE(shape.contains(QPointF(0.5, 0.12) * side)) << side;
      EXPECT_FALSE(shape.contains(c.onTheMark * side)) << side;
      EXPECT_FALSE(shape.contains(QPointF(-0.01, -0.01) * side)) << side;
    }
  }
}

TEST(TickBoxTest, FadesAsAWholeOverItsBackground) {
  // A checked box has overlapping parts, the frame and the mark; each pixel of the faded box must
  // be the full box's pixel moved towards the background by the opacity, as a faded layer.
  QWidget window;
  TickBox full(&window);
  TickBox faded(&window);
  for (TickBox* box : {&full, &faded})
    box->setChecked(true);
  faded.setOpacity(0.4);
  window.show();
  settle();
  const QImage shown = full.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage dimmed = faded.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), dimmed.size());
  const QColor background = full.palette().color(QPalette::Window);
  const auto towardsBackground = [](int ink, int ground) { return ground + 0.4 * (ink - ground); };
  int worst = 0;
  int inked = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor ink = shown.pixelColor(x, y);
      const QColor got = dimmed.pixelColor(x, y);
      inked += ink != background;
      for (const auto& [a, b, ground] : {std::tuple{ink.red(), got.red(), background.red()},
                                         std::tuple{ink.green(), got.green(), background.green()},
                                         std::tuple{ink.blue(), got.blue(), background.blue()}}) {
        worst = std::max(worst, qRound(std::abs(b - towardsBackground(a, ground))));
      }
    }
  }
  EXPECT_GT(inked, 0) << "the box draws something";
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace glintwave
