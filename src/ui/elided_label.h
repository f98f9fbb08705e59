#pragma once

#include <QString>
#include <QWidget>

namespace glintwave {

// A one-line text that, when it is wider than the room it gets, is cut in the middle with an
// ellipsis so that its start and its end stay visible; the whole text is its tool-tip. It holds
// the text; it does not choose font or colour.
class ElidedLabel : public QWidget {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  // The text as drawn at the label's current width.
  QString displayedText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace glintwave
