#include "ui/content_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/confirmation_alert.h"
#include "ui/divider.h"
#include "ui/logo_image.h"
#include "ui/row_view.h"
#include "ui/semantic_color.h"
#include "ui/text_style.h"

namespace glintwave {

namespace {

constexpr int kLogoSide = 40;
// The window's margin at its sides, and the room between the header's parts.
constexpr int kSideMargin = 16;
constexpr int kHeaderSpacing = 12;
// The least room between the footer's note and "Close", so the two never read as one.
constexpr int kNoteToButtonGap = 12;
constexpr qreal kLogoCornerRadius = 8;

QPushButton* button(const char* name, QWidget* parent) {
  auto* result = new QPushButton(parent);
  result->setObjectName(name);
  return result;
}

// The logo fitted into the header's square with its aspect ratio kept, centred, and clipped to a
// rounded square with smooth edges, drawn for the screen's pixel density.
QPixmap roundedLogo(const QPixmap& source, qreal pixelRatio) {
  QPixmap canvas(QSize(kLogoSide, kLogoSide) * pixelRatio);
  canvas.setDevicePixelRatio(pixelRatio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF frame(0, 0, kLogoSide, kLogoSide);
  QPainterPath corners;
  corners.addRoundedRect(frame, kLogoCornerRadius, kLogoCornerRadius);
  painter.fillPath(corners, Qt::black);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  QRectF target(QPointF(), QSizeF(source.size()).scaled(frame.size(), Qt::KeepAspectRatio));
  target.moveCenter(frame.center());
  painter.drawPixmap(target, source, QRectF(source.rect()));
  return canvas;
}

}  // namespace

ContentView::ContentView(UninstallModel& model, AppServices services, QWidget* parent)
    : QWidget(parent),
      model_(model),
      services_(std::move(services)),
      confirmation_(model_),
      selfRemoval_(model_, services_),
      logo_(QPixmap::fromImage(logoImage())),
      logoView_(new QLabel(this)),
      name_(nullptr),
      role_(nullptr),
      selectAll_(nullptr),
      list_(new QScrollArea(this)),
      notFound_(new QWidget(this)),
      notFoundText_(plainLabel(notFound_, "notFoundText", textFont(TextStyle::body))),
      quit_(nullptr),
      uninstall_(nullptr),
      selfRemovalNote_(plainLabel(this, "selfRemovalNote", textFont(TextStyle::caption))),
      close_(nullptr),
      alert_(nullptr),
      observer_(this, [this] { render(); }) {
  setFixedWidth(kWidth);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // Tab follows the order in which widgets are made. The rows are made before the buttons, so
  // that the keyboard meets the tick boxes from top to bottom, then the select-all button, then
  // the footer's buttons from leading to trailing; hidden and disabled ones are passed over.
  QWidget* list = buildList();
  QWidget* notFoundNote = buildNotFoundNote();
  root->addLayout(buildHeader());
  root->addWidget(new Divider(this));
  root->addWidget(list);
  root->addWidget(notFoundNote);
  root->addWidget(new Divider(this));
  root->addWidget(buildFooter());

  QObject::connect(selectAll_, &QPushButton::clicked, [this] { model_.toggleSelectAll(); });
  QObject::connect(quit_, &QPushButton::clicked, [this] { services_.terminate(); });
  QObject::connect(uninstall_, &QPushButton::clicked, [this] { confirmation_.requestRemoval(); });
  QObject::connect(close_, &QPushButton::clicked, [this] { selfRemoval_.close(); });

  auto* defaultAction = new QShortcut(this);
  defaultAction->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  defaultAction->setContext(Qt::WindowShortcut);
  QObject::connect(defaultAction, &QShortcut::activated, [this] { pressDefaultButton(); });

  addDesktopKeys(*this);

  // Each item announces its own changes, so a single tick box reaches the header and the footer
  // as well as its row.
  observer_.observe(model_.changes());
  for (const auto& item : model_.items())
    observer_.observe(item->changes());
  observer_.observe(confirmation_.changes());
  observer_.observe(selfRemoval_.changes());
  render();
}

// The widgets are made once, with their fonts. Everything that follows the model, the language or
// the palette is set by render().
QLayout* ContentView::buildHeader() {
  logoView_->setObjectName("logo");
  logoView_->setFixedSize(kLogoSide, kLogoSide);
  selectAll_ = button("selectAll", this);

  auto* titleBlock = new QWidget(this);
  titleBlock->setObjectName("titleBlock");
  auto* titleLayout = new QVBoxLayout(titleBlock);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  titleLayout->setSpacing(2);
  name_ = plainLabel(titleBlock, "name", textFont(TextStyle::title2, FontWeight::bold));
  role_ = plainLabel(titleBlock, "role", textFont(TextStyle::subheadline));
  titleLayout->addWidget(name_);
  titleLayout->addWidget(role_);

  titleRow_ = new QHBoxLayout;
  titleRow_->setSpacing(kHeaderSpacing);
  titleRow_->addWidget(logoView_, 0, Qt::AlignVCenter);
  titleRow_->addWidget(titleBlock, 0, Qt::AlignVCenter);
  titleRow_->addStretch();
  titleRow_->addWidget(selectAll_, 0, Qt::AlignVCenter);
  // Where the select-all button goes when it does not fit beside the title; empty otherwise, and
  // then it takes no room.
  buttonRow_ = new QHBoxLayout;
  buttonRow_->addStretch();

  auto* header = new QVBoxLayout;
  header->setContentsMargins(kSideMargin, kSideMargin, kSideMargin, kSideMargin);
  header->setSpacing(kHeaderSpacing);
  header->addLayout(titleRow_);
  header->addLayout(buttonRow_);
  return header;
}

// The select-all button stands beside the title while both fit in the window's width, and below
// it, at the trailing side, when a language or a large font makes them too wide together. Its
// place is chosen for the longer of its two labels, so that ticking a box never moves it.
void ContentView::placeSelectAll(const QStringList& labels) {
  const QFontMetrics metrics = selectAll_->fontMetrics();
  int longest = 0;
  for (const QString& label : labels)
    longest = std::max(longest, metrics.horizontalAdvance(label));
  const int buttonWidth =
      selectAll_->sizeHint().width() - metrics.horizontalAdvance(selectAll_->text()) + longest;
  const QWidget* titleBlock = name_->parentWidget();
  int beside = 2 * kSideMargin + titleBlock->sizeHint().width() + kHeaderSpacing + buttonWidth;
  if (!logo_.isNull())
    beside += kLogoSide + kHeaderSpacing;
  QHBoxLayout* row = beside <= kWidth ? titleRow_ : buttonRow_;
  if (row->indexOf(selectAll_) >= 0)
    return;
  titleRow_->removeWidget(selectAll_);
  buttonRow_->removeWidget(selectAll_);
  row->addWidget(selectAll_, 0, Qt::AlignVCenter);
}

QWidget* ContentView::buildList() {
  auto* listContent = new QWidget;
  listContent->setObjectName("listContent");
  auto* rowsLayout = new QVBoxLayout(listContent);
  rowsLayout->setContentsMargins(0, 4, 0, 4);
  rowsLayout->setSpacing(4);
  const auto& items = model_.items();
  for (std::size_t index = 0; index < items.size(); ++index) {
    auto* row = new RowView(items[index], model_.didRun(), listContent);
    rows_.push_back(row);
    rowsLayout->addWidget(row);
    // Dividers stand between rows, never after the last one.
    if (index + 1 < items.size())
      rowsLayout->addWidget(new Divider(listContent));
  }
  list_->setObjectName("itemList");
  // The keyboard moves between the tick boxes, and the list follows the focus; the list itself
  // is no stop on the way.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setWidget(listContent);
  list_->viewport()->setAutoFillBackground(false);
  listContent->setAutoFillBackground(false);
  return list_;
}

QWidget* ContentView::buildNotFoundNote() {
  notFound_->setObjectName("notFoundNote");
  // The note takes the window's full width; its text keeps within the window's side margins, and
  // wraps onto more lines where a language or a larger font needs more room than one line has.
  notFoundText_->setAlignment(Qt::AlignCenter);
  notFoundText_->setWordWrap(true);
  notFoundText_->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
  auto* layout = new QVBoxLayout(notFound_);
  layout->setContentsMargins(0, 40, 0, 40);
  layout->addWidget(notFoundText_);
  return notFound_;
}

QWidget* ContentView::buildFooter() {
  quit_ = button("quit", this);
  uninstall_ = button("uninstall", this);
  close_ = button("close", this);
  uninstall_->setDefault(true);
  close_->setDefault(true);

  auto* ready = new QWidget(this);
  ready->setObjectName("readyActions");
  auto* readyRow = new QHBoxLayout(ready);
  readyRow->setContentsMargins(kSideMargin, kSideMargin, kSideMargin, kSideMargin);
  readyRow->addWidget(quit_, 0, Qt::AlignVCenter);
  readyRow->addStretch();
  readyRow->addWidget(uninstall_, 0, Qt::AlignVCenter);

  // The note beside "Close" wraps when a language or a larger font makes it longer than its room,
  // and keeps a clear gap to the button. When it is not shown it still holds its room, so the
  // footer is as tall after every run as it was before.
  selfRemovalNote_->setWordWrap(true);
  QSizePolicy notePolicy = selfRemovalNote_->sizePolicy();
  notePolicy.setRetainSizeWhenHidden(true);
  selfRemovalNote_->setSizePolicy(notePolicy);
  auto* finished = new QWidget(this);
  finished->setObjectName("finishedActions");
  auto* finishedRow = new QHBoxLayout(finished);
  finishedRow->setContentsMargins(kSideMargin, kSideMargin, kSideMargin, kSideMargin);
  finishedRow->setSpacing(kNoteToButtonGap);
  finishedRow->addWidget(selfRemovalNote_, 1, Qt::AlignVCenter);
  finishedRow->addWidget(close_, 0, Qt::AlignVCenter);

  // Both sets of actions take the footer's place in turn; it is as tall as the taller of them
  // (see renderFooter), so the window keeps its height from start to finish.
  footer_ = new QWidget(this);
  footer_->setObjectName("footer");
  footerPages_ = new QStackedLayout(footer_);
  footerPages_->addWidget(ready);
  footerPages_->addWidget(finished);
  return footer_;
}

void ContentView::changeEvent(QEvent* event) {
  // A new language or a new palette, light or dark, reaches every text: they are all set by
  // render() from the current translations and colours.
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
    observer_.scheduleRender();
  QWidget::changeEvent(event);
}

void ContentView::render() {
  // At the end of a run "Close" takes the focus before the tick boxes are disabled: a disabled
  // box would hand the focus on to the next one, and the list would scroll after it.
  const bool finishing = model_.didRun() && !showsOutcome_;
  renderFooter();
  if (finishing)
    close_->setFocus(Qt::OtherFocusReason);
  renderHeader();
  renderMiddle();
  if (finishing) {
    showsOutcome_ = true;
    showOutcome();
  }
  const bool confirming = confirmation_.stage() == ConfirmationFlow::Stage::confirming;
  if (confirming && (alert_ == nullptr || !alert_->isVisible()))
    presentConfirmation();
  if (selfRemoval_.failure() && selfRemovalFailure_ == nullptr)
    showSelfRemovalFailure(*selfRemoval_.failure());
}

void ContentView::renderHeader() {
  logoView_->setVisible(!logo_.isNull());
  // Rounded once for each pixel density the window meets, not at every render: a new pixmap
  // would repaint the logo at every tick of a box.
  const qreal pixelRatio = devicePixelRatioF();
  const QPixmap shown = logoView_->pixmap();
  if (!logo_.isNull() && (shown.isNull() || shown.devicePixelRatio() != pixelRatio))
    logoView_->setPixmap(roundedLogo(logo_, pixelRatio));
  //: The logo's name for screen readers.
  logoView_->setAccessibleName(QCoreApplication::translate("ContentView", "Glintwave logo"));
  //: What the logo shows, for screen readers.
  logoView_->setAccessibleDescription(QCoreApplication::translate(
      "ContentView", "A white wave and a four-pointed star on a blue tile"));
  //: The product's name, shown large in the header; a name, so it usually stays as it is.
  name_->setText(QCoreApplication::translate("ContentView", "Glintwave"));
  //: Shown under the product's name: what this program is.
  role_->setText(QCoreApplication::translate("ContentView", "Uninstaller"));
  setTextColor(*role_, SemanticColor::secondary);
  // Once gone after a run, the button still holds its room, so the header keeps its height.
  QSizePolicy selectAllPolicy = selectAll_->sizePolicy();
  selectAllPolicy.setRetainSizeWhenHidden(model_.anythingFound());
  selectAll_->setSizePolicy(selectAllPolicy);
  selectAll_->setVisible(model_.anythingFound() && !model_.didRun());
  //: The header's button while every found component is ticked: unticks them all.
  const QString deselectAll = QCoreApplication::translate("ContentView", "Deselect All");
  //: The header's button otherwise: ticks every component that was found.
  const QString selectAll = QCoreApplication::translate("ContentView", "Select All");
  selectAll_->setText(model_.allFoundSelected() ? deselectAll : selectAll);
  placeSelectAll({selectAll, deselectAll});
}

void ContentView::renderMiddle() {
  const bool anythingFound = model_.anythingFound();
  list_->setVisible(anythingFound);
  notFound_->setVisible(!anythingFound);
  notFoundText_->setText(
      QCoreApplication::translate("ContentView", "Glintwave was not found on this system."));
  setTextColor(*notFoundText_, SemanticColor::secondary);
  for (RowView* row : rows_)
    row->setFinished(model_.didRun());
  const int rowsHeight = list_->widget()->sizeHint().height();
  list_->setFixedHeight(std::min(rowsHeight, kListMaximumHeight));
}

void ContentView::renderFooter() {
  const bool didRun = model_.didRun();
  //: Before the removal: ends the program and removes nothing.
  quit_->setText(QCoreApplication::translate("ContentView", "Quit"));
  //: Before the removal: asks to confirm, then removes the ticked components.
  uninstall_->setText(QCoreApplication::translate("ContentView", "Uninstall"));
  //: After the removal: ends the program.
  close_->setText(QCoreApplication::translate("ContentView", "Close"));
  //: After a removal without failures: "Close" moves this program itself to the desktop's Trash.
  selfRemovalNote_->setText(QCoreApplication::translate(
      "ContentView", "This uninstaller will move itself to the Trash."));
  setTextColor(*selfRemovalNote_, SemanticColor::secondary);
  footerPages_->setCurrentIndex(didRun ? 1 : 0);
  uninstall_->setEnabled(model_.anythingSelected());
  selfRemovalNote_->setVisible(didRun && selfRemoval_.movesItselfToTrash());
  // As tall as the taller set of actions at the window's width, whichever is shown: a page that
  // is hidden would otherwise count by its width-free size hint, and a wrapped note by its lines.
  int height = 0;
  for (int page = 0; page < footerPages_->count(); ++page) {
    const QWidget* actions = footerPages_->widget(page);
    height = std::max(height, actions->hasHeightForWidth() ? actions->heightForWidth(kWidth)
                                                           : actions->sizeHint().height());
  }
  footer_->setFixedHeight(height);
}

// The list shows the first row that failed, whose reason the user will look for first, or else
// its top, however far it had been scrolled before the run.
void ContentView::showOutcome() {
  const auto failed = std::ranges::find_if(
      rows_, [](const RowView* row) { return row->item().status().isError(); });
  if (failed == rows_.end()) {
    list_->verticalScrollBar()->setValue(0);
    return;
  }
  // The rows stand where the finished list puts them only once its layout has settled.
  list_->widget()->layout()->activate();
  list_->ensureWidgetVisible(*failed, 0, 0);
}

// The desktop's own keys, before and after a run alike: Ctrl+Q ends the program as "Quit" does,
// and Ctrl+W closes the window as its close button does. Neither is "Close", so neither moves the
// program to the Trash. The alert is a window of its own and takes them too: it is dismissed first,
// as Cancel would, so a key pressed over it removes nothing.
void ContentView::addDesktopKeys(QWidget& window) {
  const auto dismissAlert = [this] {
    if (alert_ != nullptr && alert_->isVisible())
      alert_->reject();
  };
  auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
  quitKey->setContext(Qt::WindowShortcut);
  QObject::connect(quitKey, &QShortcut::activated, this, [this, dismissAlert] {
    dismissAlert();
    services_.terminate();
  });
  auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &window);
  closeKey->setContext(Qt::WindowShortcut);
  QObject::connect(closeKey, &QShortcut::activated, this, [this, dismissAlert] {
    dismissAlert();
    this->window()->close();
  });
}

void ContentView::presentConfirmation() {
  // Made on first use: a window that is closed without a removal never pays for it.
  if (alert_ == nullptr) {
    alert_ = new ConfirmationAlert(this);
    addDesktopKeys(*alert_);
    QObject::connect(alert_, &QDialog::accepted, [this] { confirmRemoval(); });
    QObject::connect(alert_, &QDialog::rejected, [this] { cancelRemoval(); });
  }
  alert_->present(ConfirmationAlert::messageFor(model_));
}

void ContentView::pressDefaultButton() {
  if (model_.didRun())
    selfRemoval_.close();
  else
    confirmation_.requestRemoval();
}

void ContentView::confirmRemoval() {
  // The run blocks the event loop until it returns; the busy cursor says so.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  confirmation_.confirm();
  QGuiApplication::restoreOverrideCursor();
}

void ContentView::cancelRemoval() {
  confirmation_.cancel();
}

// The footer promised that the program moves itself to the Trash; when that failed, the user
// learns why and where the program stays before it ends.
void ContentView::showSelfRemovalFailure(const SelfRemovalFailure& failure) {
  // One plain text, so that nothing in a path or a reason is read as markup.
  const QString text =
      QCoreApplication::translate("ContentView",
                                  "This uninstaller could not move itself to the Trash.\n\n%1\n\n"
                                  "It stays at %2.")
          .arg(QString::fromStdString(failure.reason), QString::fromStdString(failure.path));
  selfRemovalFailure_ =
      new QMessageBox(QMessageBox::Warning, window()->windowTitle(), text, QMessageBox::Ok, this);
  selfRemovalFailure_->setObjectName("selfRemovalFailure");
  selfRemovalFailure_->setTextFormat(Qt::PlainText);
  selfRemovalFailure_->setWindowModality(Qt::WindowModal);
  QObject::connect(selfRemovalFailure_, &QMessageBox::finished, &selfRemoval_,
                   [this] { selfRemoval_.failureAcknowledged(); });
  selfRemovalFailure_->open();
}

}  // namespace glintwave
