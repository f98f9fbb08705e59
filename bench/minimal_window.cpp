// The yardstick: the smallest Qt Widgets program that shows a window like ours (a few labels,
// a check box and two buttons), built with the same compiler, flags and Qt.

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Minimal");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("Title"));
  layout->addWidget(new QLabel("Subtitle"));
  layout->addWidget(new QCheckBox("An item"));
  layout->addWidget(new QLabel("A detail line"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QPushButton("Quit"));
  buttons->addStretch();
  buttons->addWidget(new QPushButton("Uninstall"));
  layout->addLayout(buttons);
  window.show();
  return application.exec();
}
