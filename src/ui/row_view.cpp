#include "ui/row_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/elided_label.h"
#include "ui/semantic_color.h"
#include "ui/status_badge.h"
#include "ui/text_style.h"
#include "ui/tick_box.h"

namespace glintwave {

namespace {}  // namespace

RowView::RowView(std::shared_ptr<RemovalItem> item, bool finished, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      finished_(finished),
      tickBox_(new TickBox(this)),
      title_(plainLabel(this, "title", textFont(TextStyle::body, FontWeight::medium))),
      detail_(new ElidedLabel(this)),
      notInstalled_(plainLabel(this, "notInstalled", textFont(TextStyle::caption2))),
      badge_(new StatusBadge(this)),
      observer_(this, [this] { render(); }) {
  tickBox_->setObjectName("tickBox");
  detail_->setObjectName("detail");
  detail_->setFont(textFont(TextStyle::caption));
  badge_->setObjectName("badge");

  auto* textColumn = new QVBoxLayout;
  textColumn->setSpacing(2);
  textColumn->addWidget(title_);
  textColumn->addWidget(detail_);
  textColumn->addWidget(notInstalled_);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(10);
  row->addWidget(tickBox_, 0, Qt::AlignTop);
  row->addLayout(textColumn, 1);
  row->addStretch();
  row->addWidget(badge_, 0, Qt::AlignTop);

  // A click, a key or a screen reader's toggle writes the item only; the box, like everything
  // else, is redrawn from the item, and that redraw writes nothing back.
  QObject::connect(tickBox_, &QCheckBox::toggled, [this](bool checked) {
    if (checked != item_->selected())
      item_->setSelected(checked);
  });
  observer_.observe(item_->changes());
  render();
}

void RowView::setFinished(bool finished) {
  // The row was drawn for its state when it was made; only a change is drawn again.
  if (finished == finished_)
    return;
  finished_ = finished;
  render();
}

void RowView::changeEvent(QEvent* event) {
  // A new language or a new palette, light or dark, reaches the texts through render().
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
    observer_.scheduleRender();
  QWidget::changeEvent(event);
}

void RowView::render() {
  const bool found = item_->found();
  const QString notInstalled = QCoreApplication::translate("RowView", "Not installed");

  tickBox_->setChecked(item_->selected());
  tickBox_->setEnabled(found && !finished_);
  tickBox_->setOpacity(found ? 1.0 : 0.4);
  // The box shows no label, so a screen reader names it after its item and reads where the
  // component lies.
  QString whereItLies = QString::fromStdString(item_->detail());
  if (!found)
    whereItLies += '\n' + notInstalled;
  tickBox_->setAccessibleName(QString::fromStdString(item_->title()));
  tickBox_->setAccessibleDescription(whereItLies);

  title_->setText(QString::fromStdString(item_->title()));
  setTextColor(*title_, found ? SemanticColor::primary : SemanticColor::secondary);

  setTextColor(*detail_, SemanticColor::secondary);
  detail_->setText(QString::fromStdString(item_->detail()));

  notInstalled_->setText(notInstalled);
  setTextColor(*notInstalled_, SemanticColor::secondary);
  notInstalled_->setVisible(!found);

  renderStatusBadge();
}

void RowView::renderStatusBadge() {
  const ItemStatus& status = item_->status();
  if (!finished_ || status.kind() == ItemStatus::Kind::pending) {
    badge_->setVisible(false);
    badge_->setAccessibleName(QString());
    return;
  }
  badge_->setStatus(status);
  badge_->setVisible(true);
}

}  // namespace glintwave
