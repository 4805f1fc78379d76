// The one main of every Qt test program. Widgets need a QApplication for the whole run, and every
// test shares this one. The suites always run on the offscreen platform, also when ctest lists
// their cases without the test environment. Closing the last window must not quit: a test's own
// event loop would end with it.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
