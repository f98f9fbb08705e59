#include "ui/row_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/elided_label.h"
#include "ui/semantic_color.h"
#include "ui/symbol_image.h"
#include "ui/text_style.h"

namespace glintwave {

namespace {

QLabel* plainLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

RowView::RowView(std::shared_ptr<RemovalItem> item, bool finished, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      finished_(finished),
      tickBox_(new QCheckBox(this)),
      tickBoxOpacity_(new QGraphicsOpacityEffect(tickBox_)),
      title_(plainLabel(this, "title")),
      detail_(new ElidedLabel(this)),
      notInstalled_(plainLabel(this, "notInstalled")),
      badge_(new QWidget(this)),
      badgeSymbol_(new SymbolImage(badge_)),
      badgeText_(plainLabel(badge_, "badgeText")),
      observer_(this, [this] { render(); }) {
  tickBox_->setObjectName("tickBox");
  tickBox_->setGraphicsEffect(tickBoxOpacity_);
  detail_->setObjectName("detail");
  badge_->setObjectName("badge");
  badgeSymbol_->setObjectName("badgeSymbol");

  auto* textColumn = new QVBoxLayout;
  textColumn->setSpacing(2);
  textColumn->addWidget(title_);
  textColumn->addWidget(detail_);
  textColumn->addWidget(notInstalled_);

  auto* badgeLayout = new QHBoxLayout(badge_);
  badgeLayout->setContentsMargins(0, 0, 0, 0);
  badgeLayout->setSpacing(3);
  badgeLayout->addWidget(badgeSymbol_, 0, Qt::AlignVCenter);
  badgeLayout->addWidget(badgeText_, 0, Qt::AlignVCenter);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(10);
  row->addWidget(tickBox_, 0, Qt::AlignTop);
  row->addLayout(textColumn, 1);
  row->addStretch();
  row->addWidget(badge_, 0, Qt::AlignTop);

  // A click writes the item only; the box, like everything else, is redrawn from the item.
  QObject::connect(tickBox_, &QCheckBox::clicked,
                   [this](bool checked) { item_->setSelected(checked); });
  observer_.observe(item_->changes());
  render();
}

void RowView::setFinished(bool finished) {
  finished_ = finished;
  render();
}

void RowView::render() {
  const bool found = item_->found();

  tickBox_->setChecked(item_->selected());
  tickBox_->setEnabled(found && !finished_);
  tickBoxOpacity_->setOpacity(found ? 1.0 : 0.4);

  title_->setText(QString::fromStdString(item_->title()));
  title_->setFont(textFont(TextStyle::body, FontWeight::medium));
  setTextColor(*title_, found ? SemanticColor::primary : SemanticColor::secondary);

  detail_->setFont(textFont(TextStyle::caption));
  setTextColor(*detail_, SemanticColor::secondary);
  detail_->setText(QString::fromStdString(item_->detail()));

  notInstalled_->setText(QCoreApplication::translate("RowView", "Not installed"));
  notInstalled_->setFont(textFont(TextStyle::caption2));
  setTextColor(*notInstalled_, SemanticColor::secondary);
  notInstalled_->setVisible(!found);

  renderStatusBadge();
}

void RowView::renderStatusBadge() {
  const ItemStatus& status = item_->status();
  if (!finished_ || status.kind() == ItemStatus::Kind::pending) {
    badge_->setVisible(false);
    return;
  }
  const QFont caption = textFont(TextStyle::caption);
  badgeText_->setFont(caption);
  badgeSymbol_->setFont(caption);
  badgeSymbol_->setVisible(status.kind() != ItemStatus::Kind::skipped);
  switch (status.kind()) {
    case ItemStatus::Kind::removed:
      badgeSymbol_->setSymbol(Symbol::checkmarkCircleFill);
      badgeText_->setText(QCoreApplication::translate("RowView", "Removed"));
      setTextColor(*badge_, SemanticColor::green);
      break;
    case ItemStatus::Kind::skipped:
      badgeText_->setText(QCoreApplication::translate("RowView", "Skipped"));
      setTextColor(*badge_, SemanticColor::secondary);
      break;
    case ItemStatus::Kind::error:
      badgeSymbol_->setSymbol(Symbol::xmarkOctagonFill);
      badgeText_->setText(QCoreApplication::translate("RowView", "Failed"));
      setTextColor(*badge_, SemanticColor::red);
      break;
    case ItemStatus::Kind::pending:
      break;
  }
  badge_->setToolTip(status.isError() ? QString::fromStdString(status.message()) : QString());
  badge_->setVisible(true);
}

}  // namespace glintwave
