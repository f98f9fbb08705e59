/*
 * Checks the helpers that views are drawn with: deferred rendering, colours taken from the
 * palette, the type scale, the symbols and the fading tick box. The observer tests change an item
 * and count the renders that settle() lets through. The colour and font tests compare values with
 * the palette or the platform font instead of with fixed results. The last drawing tests judge
 * pixels: they paint a widget into an image and read its alpha or colour channels, with
 * drawBadge() cutting the symbol out of a whole badge for them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineF>
#include <QPalette>

#include "contrast.h"
#include "items/item_status.h"
#include "items/removal_item.h"
#include "platform/linux/posix_file_manager.h"
#include "support/files.h"
#include "ui/change_observer.h"
#include "ui/semantic_color.h"
#include "ui/status_badge.h"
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
                    .defaultSelected = false},
                   PosixFileManager());
  QObject view;
  std::vector<bool> seen;
  // Records what the item holds when the render runs, not what it held when the change was
  // announced.
  ChangeObserver observer(&view, [&] { seen.push_back(item.selected()); });
  observer.observe(item.changes());

  // Three changes must lead to one render that sees the final value. Rendering on each change
  // would have given false, true, true instead of a single true.
  item.setSelected(false);
  item.setSelected(true);
  item.setStatus(ItemStatus::removed());
  EXPECT_TRUE(seen.empty()) << "the render must wait for the event loop";

  settle();
  EXPECT_EQ(seen, std::vector<bool>{true});

  // The observer keeps listening after its first render, so a later change brings exactly one
  // more.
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
                    .defaultSelected = false},
                   PosixFileManager());
  // Declared outside the block, so a render that came too late would still have a live counter to
  // raise.
  int renders = 0;
  {
    QObject view;
    ChangeObserver observer(&view, [&] { ++renders; });
    observer.observe(item.changes());
    // Leaves a render pending when the block ends, and the observer and the view go before the
    // event loop can run it.
    item.setSelected(true);
  }
  // A change made after the observer is gone must not reach it either.
  item.setSelected(false);
  settle();
  EXPECT_EQ(renders, 0);
}

// Sets the two roles in all colour groups, so active and inactive widgets would get the same
// colours. The other roles keep their defaults.
QPalette paletteWith(const QColor& window, const QColor& text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

TEST(SemanticColorTest, RedAndGreenStayReadableOnLightMidGreyAndDarkWindows) {
  // The mid-greys are the demanding cases, as they leave little room on either side, and the text
  // flips from black on 0x9e to white on 0x80. Seven palettes with two colours each make fourteen
  // checks.
  const QPalette palettes[] = {paletteWith(Qt::white, Qt::black),
                               paletteWith(QColor(0xef, 0xef, 0xef), Qt::black),
                               paletteWith(QColor(0xd6, 0xd2, 0xd0), Qt::black),
                               paletteWith(QColor(0x9e, 0x9e, 0x9e), Qt::black),
                               paletteWith(QColor(0x80, 0x80, 0x80), Qt::white),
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
  // rgb() leaves the alpha out, so this compares the hue alone. The two checks after it keep the
  // alpha below full but above 0.4.
  EXPECT_EQ(secondary.rgb(), QColor(Qt::white).rgb()) << "secondary is the text colour, fainter";
  EXPECT_LT(secondary.alphaF(), 1.0f);
  EXPECT_GT(secondary.alphaF(), 0.4f);
}

TEST(TextStyleTest, SizesFollowTheTypeScaleFromThePlatformFont) {
  // Sizes are compared with the platform's font and with each other, from caption up to title2,
  // because the font differs between desktops. This needs a font sized in points: pointSizeF() is
  // -1 for one sized in pixels.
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
    // A point within the cut-out mark, as a fraction of the symbol's side.
    QPointF onTheMark;
  };
  const Case cases[] = {{Symbol::checkmarkCircleFill, {0.42, 0.62}},
                        {Symbol::xmarkOctagonFill, {0.5, 0.5}}};
  for (const auto& c : cases) {
    for (const int side : {8, 13, 200}) {
      SCOPED_TRACE(side);
      const QPainterPath shape = SymbolImage::outline(c.symbol, side);
      // Three probes, scaled by the side: one in the body near the top, one on the mark, which
      // must be a hole in the path, and one just outside the corner. At side 200 the checkmark's
      // probes are (100, 24), (84, 124) and (-2, -2).
      EXPECT_TRUE(shape.contains(QPointF(0.5, 0.12) * side));
      EXPECT_FALSE(shape.contains(c.onTheMark * side));
      EXPECT_FALSE(shape.contains(QPointF(-0.01, -0.01) * side));
    }
  }
}

// The symbol of a badge as the badge draws it at a pixel density: each pixel's coverage, 0 to
// 255, in the square the symbol fills at the badge's leading edge.
struct DrawnSymbol {
  QImage pixels;
  QRect square;

  // Counts from the square's top left corner, in image pixels. The alpha can stand for coverage
  // because the badge is painted onto a transparent image.
  int coverage(int x, int y) const { return qAlpha(pixels.pixel(square.topLeft() + QPoint(x, y))); }
};

DrawnSymbol drawBadge(const ItemStatus& status, int ratio) {
  StatusBadge badge;
  badge.setStatus(status);
  badge.resize(badge.sizeHint());
  // The image has `ratio` times the badge's pixels each way, and the device pixel ratio makes the
  // painter scale to match, so the badge keeps its size and gains detail. The fill is needed
  // because a new QImage holds undefined pixels.
  QImage image(badge.size() * ratio, QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  // Without the window's background, so that only what the badge draws is inked.
  badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // The symbol's columns are the first inked ones, up to the empty column before the word.
  QRect square;
  // Empty columns before the symbol are passed over while the square is still empty; the first one
  // after it ends the scan. Any alpha above 0 counts as ink, so the smoothed outline belongs to
  // the square.
  for (int x = 0; x < image.width(); ++x) {
    QRect column;
    for (int y = 0; y < image.height(); ++y) {
      if (qAlpha(image.pixel(x, y)) != 0)
        column |= QRect(x, y, 1, 1);
    }
    if (column.isEmpty() && !square.isEmpty())
      break;
    square |= column;
  }
  return {image, square};
}

// A pixel is part of a crisp stroke when it is either fully inked or fully clear; a blurred mark
// leaves pixels in between. Only the body's round outline may be smoothed: every pixel that lies
// wholly inside the circle the body encloses must be one or the other.
TEST(SymbolImageTest, MarksLandOnWholePixelsAtNormalAndDoubleDensity) {
  struct Case {
    const char* name;
    ItemStatus status;
  };
  const Case cases[] = {{"Failed", ItemStatus::error("why")}, {"Removed", ItemStatus::removed()}};
  for (const auto& c : cases) {
    for (const int ratio : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ratio) + "x");
      const DrawnSymbol symbol = drawBadge(c.status, ratio);
      const int side = symbol.square.width();
      // Also stops the test if nothing was drawn, since the square would then have no width.
      ASSERT_GE(side, 8 * ratio);
      ASSERT_EQ(symbol.square.height(), side) << "the symbol fills a square";
      const QPointF centre(side / 2.0, side / 2.0);
      const auto wellInside = [&](int x, int y) {
        // Measures from the pixel's centre and keeps a whole pixel diagonal from the edge. At side
        // 16 the limit is 8 - 1.41 = 6.59: pixel (8, 8) is 0.71 from the centre and counts, pixel
        // (2, 2) is 7.78 away and does not.
        return QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() <= side / 2.0 - std::sqrt(2.0);
      };
      int blurred = 0;
      int clear = 0;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          if (!wellInside(x, y))
            continue;
          const int coverage = symbol.coverage(x, y);
          blurred += coverage != 0 && coverage != 255;
          clear += coverage == 0;
        }
      }
      EXPECT_EQ(blurred, 0) << "pixels of the mark are half covered";
      // A body without any mark would have no blurred pixels and pass the check above. The minimum
      // grows with the pixel density, from 4 at 1x to 16 at 2x.
      EXPECT_GE(clear, 4 * ratio * ratio) << "the mark is cut out of the body";
      if (c.status.isError()) {
        // The cross: its two strokes mirror each other, and they meet in the middle.
        for (int y = 0; y < side; ++y) {
          for (int x = 0; x < side; ++x) {
            if (!wellInside(x, y))
              continue;
            // Compares each pixel with its mirror image across the vertical middle: at side 16,
            // column 3 with column 12. The checkmark is lopsided, so only the error's symbol is
            // held to this.
            EXPECT_EQ(symbol.coverage(x, y) == 0, symbol.coverage(side - 1 - x, y) == 0)
                << x << "," << y;
          }
        }
        EXPECT_EQ(symbol.coverage(side / 2, side / 2), 0) << "the strokes cross at the centre";
      }
    }
  }
}

TEST(TickBoxTest, FadesAsAWholeOverItsBackground) {
  // A checked box has overlapping parts, the frame and the mark; each pixel of the faded box must
  // be the full box's pixel moved towards the background by the opacity, as a faded layer.
  QWidget window;
  // The boxes need no layout: grab() paints one widget with its children, so the sibling cannot
  // show in the picture.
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
  // The 0.4 must equal the opacity set above. With ground 240 and ink 40 the faded pixel is 240 -
  // 80 = 160. If frame and mark were faded one by one, their overlap would be covered by 0.64 and
  // come out at 112.
  const auto towardsBackground = [](int ink, int ground) { return ground + 0.4 * (ink - ground); };
  int worst = 0;
  int inked = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor ink = shown.pixelColor(x, y);
      const QColor got = dimmed.pixelColor(x, y);
      // Two blank pictures would agree perfectly, so pixels that differ from the background are
      // counted as proof that there was something to compare.
      inked += ink != background;
      for (const auto& [a, b, ground] : {std::tuple{ink.red(), got.red(), background.red()},
                                         std::tuple{ink.green(), got.green(), background.green()},
                                         std::tuple{ink.blue(), got.blue(), background.blue()}}) {
        // Keeps the largest deviation of any channel of any pixel, so a small overlap cannot be
        // averaged away. The limit of 2 below leaves room for rounding in 8-bit channels.
        worst = std::max(worst, qRound(std::abs(b - towardsBackground(a, ground))));
      }
    }
  }
  EXPECT_GT(inked, 0) << "the box draws something";
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace glintwave
