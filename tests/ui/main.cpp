#include <gtest/gtest.h>

#include <QApplication>

// The widget tests draw on the offscreen platform: no display is needed and none is touched.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
