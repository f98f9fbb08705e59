#include "ui/status_badge.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>
#include <QToolTip>
#include <limits>

#include "ui/plain_tool_tip.h"
#include "ui/semantic_color.h"
#include "ui/text_style.h"

namespace glintwave {

namespace {

// The room between the symbol and the word.
constexpr int kSpacing = 3;
// The word is measured and placed as a one-line label measures and places it, so it stands where
// it always has: measured from the top, drawn centred in the height it gets.
constexpr int kMeasureFlags = Qt::AlignLeft;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

struct Look {
  QString text;
  std::optional<Symbol> symbol;
  SemanticColor color;
};

Look lookOf(ItemStatus::Kind kind) {
  switch (kind) {
    case ItemStatus::Kind::removed:
      return {QCoreApplication::translate("RowView", "Removed"), Symbol::checkmarkCircleFill,
              SemanticColor::green};
    case ItemStatus::Kind::skipped:
      return {QCoreApplication::translate("RowView", "Skipped"), std::nullopt,
              SemanticColor::secondary};
    case ItemStatus::Kind::error:
      return {QCoreApplication::translate("RowView", "Failed"), Symbol::xmarkOctagonFill,
              SemanticColor::red};
    case ItemStatus::Kind::pending:
      break;
  }
  return {QString(), std::nullopt, SemanticColor::secondary};
}

}  // namespace

StatusBadge::StatusBadge(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(textFont(TextStyle::caption));
}

void StatusBadge::setStatus(const ItemStatus& status) {
  const Look look = lookOf(status.kind());
  if (look.text != text_ || look.symbol != symbol_) {
    text_ = look.text;
    symbol_ = look.symbol;
    updateGeometry();
    update();
  }
  setTextColor(*this, look.color);
  const QString reason = status.isError() ? QString::fromStdString(status.message()) : QString();
  setToolTip(plainToolTip(reason));
  // Read aloud, a failure says why, as its tool-tip shows.
  //: A failed component's outcome as a screen reader reads it: %1 is "Failed", %2 the reason.
  const QString failureAloud = QCoreApplication::translate("RowView", "%1: %2");
  setAccessibleName(reason.isEmpty() ? text_ : failureAloud.arg(text_, reason));
  // A reason that only a pointer could reach is kept from keyboard users: a failure takes the
  // focus in turn, and its tool-tip comes with the focus.
  setFocusPolicy(reason.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
  if (hasFocus())
    showReason();
}

int StatusBadge::symbolSide() const {
  // As tall as a line of the word beside it, so the marks inside stay legible at small sizes.
  return symbol_ ? fontMetrics().height() : 0;
}

QSize StatusBadge::sizeHint() const {
  const QSize word =
      fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), kMeasureFlags, text_).size();
  const int side = symbolSide();
  const int lead = symbol_ ? side + kSpacing : 0;
  return {lead + word.width(), std::max(side, word.height())};
}

void StatusBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int side = symbolSide();
  int textLeft = 0;
  if (symbol_) {
    const QRectF square(0, (height() - side) / 2.0, side, side);
    SymbolImage::draw(painter, *symbol_, square, palette().color(QPalette::WindowText));
    textLeft = side + kSpacing;
  }
  const QRect word(textLeft, 0, width() - textLeft, height());
  style()->drawItemText(&painter, word, kTextFlags, palette(), isEnabled(), text_,
                        QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }
}

void StatusBadge::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // After the delay a resting pointer waits too: a tool-tip closes at the release of a key, and
  // the key that brought the focus here is still down now.
  reasonDelay_.start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this), this);
  update();
}

void StatusBadge::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  reasonDelay_.stop();
  QToolTip::hideText();
  update();
}

void StatusBadge::timerEvent(QTimerEvent* event) {
  if (event->timerId() != reasonDelay_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  reasonDelay_.stop();
  if (hasFocus())
    showReason();
}

void StatusBadge::showReason() {
  if (toolTip().isEmpty())
    return;
  // Below the badge, where a pointer's tool-tip would stand, for as long as the focus stays.
  QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this, QRect(),
                     std::numeric_limits<int>::max());
}

}  // namespace glintwave
