// A yardstick that pays for text: a window of a given size that shows the program's texts for a
// full list of components, in the fonts the program uses, as plain labels and buttons. The rows
// are the catalog's titles and details; it is built without a home folder, so only the system
// components' four places are looked up.
// Usage: text_window WIDTH HEIGHT

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <string>

#include "items/catalog.h"
#include "platform/linux/posix_file_manager.h"
#include "ui/text_style.h"

namespace {

QLabel* label(const std::string& text, const QFont& font) {
  auto* result = new QLabel(QString::fromStdString(text));
  result->setFont(font);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  using glintwave::FontWeight;
  using glintwave::textFont;
  using glintwave::TextStyle;
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Glintwave Uninstaller"));
  window.setFixedSize(argc > 2 ? QString(argv[1]).toInt() : 380,
                      argc > 2 ? QString(argv[2]).toInt() : 460);
  auto* layout = new QVBoxLayout(&window);
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(label("Glintwave", textFont(TextStyle::title2, FontWeight::bold)));
  titles->addWidget(label("Uninstaller", textFont(TextStyle::subheadline)));
  header->addLayout(titles);
  header->addStretch();
  header->addWidget(new QPushButton(QStringLiteral("Deselect All")));
  layout->addLayout(header);

  for (const auto& item : glintwave::buildCatalog({}, glintwave::PosixFileManager())) {
    auto* line = new QHBoxLayout;
    line->addWidget(new QCheckBox);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(item->title(), textFont(TextStyle::body, FontWeight::medium)));
    texts->addWidget(label(item->detail(), textFont(TextStyle::caption)));
    line->addLayout(texts, 1);
    layout->addLayout(line);
  }
  auto* footer = new QHBoxLayout;
  footer->addWidget(new QPushButton(QStringLiteral("Quit")));
  footer->addStretch();
  footer->addWidget(new QPushButton(QStringLiteral("Uninstall")));
  layout->addLayout(footer);
  window.show();
  return application.exec();
}
