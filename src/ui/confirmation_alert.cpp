#include "ui/confirmation_alert.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/semantic_color.h"
#include "ui/text_style.h"

namespace glintwave {

ConfirmationAlert::ConfirmationAlert(QWidget* parent)
    : QDialog(parent),
      title_(new QLabel(this)),
      message_(new QLabel(this)),
      uninstall_(nullptr),
      cancel_(nullptr) {
  setWindowModality(Qt::WindowModal);

  auto* icon = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()
                      ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                      .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));

  title_->setObjectName("title");
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(textFont(TextStyle::body, FontWeight::bold));

  message_->setObjectName("message");
  message_->setTextFormat(Qt::PlainText);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(this);
  uninstall_ = buttons->addButton(QString(), QDialogButtonBox::DestructiveRole);
  cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
  // The safe choice answers Return; the destructive one needs a deliberate press.
  uninstall_->setAutoDefault(false);
  cancel_->setDefault(true);
  QObject::connect(uninstall_, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(8);
  texts->addWidget(title_);
  texts->addWidget(message_);

  auto* body = new QHBoxLayout;
  body->setSpacing(16);
  body->addWidget(icon, 0, Qt::AlignTop);
  body->addLayout(texts, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(20);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(body);
  layout->addWidget(buttons);
}

std::string ConfirmationAlert::messageFor(const UninstallModel& model) {
  std::string lines;
  for (const auto& item : model.items()) {
    if (!item->selected() || !item->found())
      continue;
    if (!lines.empty())
      lines += '\n';
    lines += "\u2022 " + item->title();
  }
  //: The alert's message, above the list of what the removal takes, one component a line.
  const QString heading =
      QCoreApplication::translate("ConfirmationAlert", "The following will be removed:");
  return heading.toStdString() + "\n\n" + lines;
}

void ConfirmationAlert::present(const std::string& message) {
  // The fixed texts and the colour are taken now, so the alert follows the language and the
  // palette in force when it opens; the message is shown as it was built.
  //: The title of the alert that asks to confirm the removal.
  const QString title = QCoreApplication::translate("ConfirmationAlert", "Uninstall Glintwave?");
  setWindowTitle(title);
  title_->setText(title);
  //: The alert's button that starts the removal.
  uninstall_->setText(QCoreApplication::translate("ConfirmationAlert", "Uninstall"));
  setButtonTextColor(*uninstall_, SemanticColor::red);
  message_->setText(QString::fromStdString(message));
  cancel_->setFocus();
  open();
}

QString ConfirmationAlert::message() const {
  return message_->text();
}

}  // namespace glintwave
