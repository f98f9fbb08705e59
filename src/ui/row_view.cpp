#include "ui/row_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/elided_label.h"
#include "ui/plain_tool_tip.h"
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
  tickBoxOpacity_->setOpacity(found ? 1.0 : 0.4);
  // The box shows no label, so a screen reader names it after its item and reads where the
  // component lies.
  QString whereItLies = QString::fromStdString(item_->detail());
  if (!found)
    whereItLies += '\n' + notInstalled;
  tickBox_->setAccessibleName(QString::fromStdString(item_->title()));
  tickBox_->setAccessibleDescription(whereItLies);

  title_->setText(QString::fromStdString(item_->title()));
  title_->setFont(textFont(TextStyle::body, FontWeight::medium));
  setTextColor(*title_, found ? SemanticColor::primary : SemanticColor::secondary);

  detail_->setFont(textFont(TextStyle::caption));
  setTextColor(*detail_, SemanticColor::secondary);
  detail_->setText(QString::fromStdString(item_->detail()));

  notInstalled_->setText(notInstalled);
  notInstalled_->setFont(textFont(TextStyle::caption2));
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
  const QString reason = status.isError() ? QString::fromStdString(status.message()) : QString();
  badge_->setToolTip(plainToolTip(reason));
  // Read aloud, a failure says why, as its tool-tip shows.
  //: A failed component's outcome as a screen reader reads it: %1 is "Failed", %2 the reason.
  const QString failureAloud = QCoreApplication::translate("RowView", "%1: %2");
  badge_->setAccessibleName(reason.isEmpty() ? badgeText_->text()
                                             : failureAloud.arg(badgeText_->text(), reason));
  badge_->setVisible(true);
}

}  // namespace glintwave
