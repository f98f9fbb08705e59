#pragma once

#include <QBasicTimer>
#include <QString>
#include <QWidget>
#include <optional>

#include "items/item_status.h"
#include "ui/symbol_image.h"

namespace glintwave {

// A row's outcome after the run: a symbol and a word in the outcome's colour, drawn in one widget,
// with a failure's reason as its tool-tip and in its spoken name. A failed badge is a stop of the
// keyboard's tab order and shows its tool-tip while it has the focus, so its reason reaches a
// user without a mouse. It shows a status; it does not decide when a row has one.
class StatusBadge : public QWidget {
 public:
  explicit StatusBadge(QWidget* parent = nullptr);

  // Shows the outcome of `status`, which is not pending.
  void setStatus(const ItemStatus& status);

  const QString& text() const { return text_; }
  std::optional<Symbol> symbol() const { return symbol_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int symbolSide() const;
  void showReason();

  QString text_;
  std::optional<Symbol> symbol_;
  QBasicTimer reasonDelay_;
};

}  // namespace glintwave
